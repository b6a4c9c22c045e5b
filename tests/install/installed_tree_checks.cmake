# Checks of an installed tree, shared by the install test and the packages' tests.

# Requires actual, a transcript ("[exit code N]" last), to equal the file
# golden; otherwise writes it into folder and shows the difference.
function(expect_golden_transcript actual golden folder what)
  file(READ "${golden}" expected)
  if(NOT actual STREQUAL expected)
    file(WRITE "${folder}/transcript.out" "${actual}")
    execute_process(COMMAND diff -u "${golden}" "${folder}/transcript.out")
    message(FATAL_ERROR "${what} (diff above)")
  endif()
endfunction()

# Runs program on script from folder and requires its output (standard output
# and error as they interleave) and exit code to equal the golden transcript.
function(expect_demo_transcript program script golden folder)
  execute_process(COMMAND "${program}" --script "${script}" WORKING_DIRECTORY "${folder}"
                  INPUT_FILE /dev/null OUTPUT_VARIABLE output ERROR_VARIABLE output
                  RESULT_VARIABLE code)
  expect_golden_transcript("${output}[exit code ${code}]\n" "${golden}" "${folder}"
                           "${program} played ${script} differently")
endfunction()

# The ELF files under root (programs and libraries, whatever their names).
function(elf_files root out)
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${root}/*")
  set(found "")
  foreach(candidate IN LISTS candidates)
    if(NOT IS_SYMLINK "${candidate}")
      file(READ "${candidate}" magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        list(APPEND found "${candidate}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Every ELF file under root has a run path, and each of its entries starts at
# the file's own folder ($ORIGIN), so the tree works wherever it is moved.
function(expect_relative_run_paths root readelf)
  elf_files("${root}" binaries)
  if(binaries STREQUAL "")
    message(FATAL_ERROR "no ELF file under ${root}")
  endif()
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND "${readelf}" -d "${binary}" OUTPUT_VARIABLE dynamic
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "Library (rpath|runpath): \\[[^]]*\\]" run_paths "${dynamic}")
    if(run_paths STREQUAL "")
      message(FATAL_ERROR "${binary} has no run path")
    endif()
    foreach(run_path IN LISTS run_paths)
      string(REGEX REPLACE "^[^[]*\\[(.*)\\]$" "\\1" entries "${run_path}")
      string(REPLACE ":" ";" entries "${entries}")
      foreach(entry IN LISTS entries)
        if(NOT entry MATCHES "^\\$ORIGIN(/|$)")
          message(FATAL_ERROR "${binary}: run path entry '${entry}' is not relative to its folder")
        endif()
      endforeach()
    endforeach()
    message(STATUS "${binary}: ${run_paths}")
  endforeach()
endfunction()

# No file under root holds text, as a string of at least its length.
function(expect_no_file_holds root text)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
      file(STRINGS "${file}" strings)
      string(FIND "${strings}" "${text}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} holds the path ${text}")
      endif()
    endif()
  endforeach()
endfunction()

# What every installed Linux tree must show, read from the calling script's
# BINDIR, EXAMPLESDIR, GOLDEN, WORK_DIR, READELF and the two trees to find:
# it plays the demo, finds its libraries wherever it is moved, and names no
# path of the machine that built it.
function(expect_sound_linux_tree root)
  expect_demo_transcript("${root}/${BINDIR}/stickweaver-host" "${root}/${EXAMPLESDIR}/demo.txt"
                         "${GOLDEN}" "${WORK_DIR}")
  expect_relative_run_paths("${root}" "${READELF}")
  foreach(tree IN ITEMS "${SOURCE_TREE_TO_FIND}" "${BUILD_TREE_TO_FIND}")
    if(tree)
      expect_no_file_holds("${root}" "${tree}")
    endif()
  endforeach()
endfunction()
