# Makes the Debian package and the .tar.gz from the build at BUILD_DIR with
# CPack, then checks them: the .deb declares a package for every library its
# binaries load from the system, and the .tar.gz, unpacked into a fresh
# folder, plays the demo with the golden transcript from there.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree_checks.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G "DEB;TGZ" --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${WORK_DIR}/packages"
                RESULT_VARIABLE packed OUTPUT_VARIABLE cpack_output ERROR_VARIABLE cpack_output)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cpack failed (${packed}):\n${cpack_output}")
endif()
file(GLOB deb "${WORK_DIR}/packages/stickweaver_*.deb")
file(GLOB tarball "${WORK_DIR}/packages/stickweaver-*.tar.gz")
if(NOT deb OR NOT tarball)
  message(FATAL_ERROR "cpack made no .deb or no .tar.gz:\n${cpack_output}")
endif()

# Where ldd's output says the loader found the library name, or "".
function(loaded_path ldd_output name out)
  string(REPLACE "\n" ";" lines "${ldd_output}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([^ ]+) => ([^ ]+)" AND CMAKE_MATCH_1 STREQUAL name)
      set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# --- The .deb: its Depends against what its binaries load --------------------
execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# "libc6 (>= 2.34), libfoo | libbar" gives libc6;libfoo;libbar
string(REGEX REPLACE " *\\([^)]*\\)" "" declared "${depends}")
string(REGEX REPLACE " *[,|] *" ";" declared "${declared}")
message(STATUS "Depends: ${depends}")

set(unpacked_deb "${WORK_DIR}/deb")
execute_process(COMMAND dpkg-deb -x "${deb}" "${unpacked_deb}" COMMAND_ERROR_IS_FATAL ANY)
expect_relative_run_paths("${unpacked_deb}" "${READELF}")
elf_files("${unpacked_deb}" binaries)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${READELF}" -d "${binary}" OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  # ldd says where the loader finds each library, run paths included.
  execute_process(COMMAND ldd "${binary}" OUTPUT_VARIABLE loaded COMMAND_ERROR_IS_FATAL ANY)
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" name "${entry}")
    loaded_path("${loaded}" "${name}" path)
    if(path STREQUAL "" OR path STREQUAL "not")
      message(FATAL_ERROR "${binary} needs ${name}, which the loader does not find")
    endif()
    string(FIND "${path}" "${unpacked_deb}/" ours)
    if(ours EQUAL 0)
      continue()
    endif()
    file(REAL_PATH "${path}" real)
    set(owner "")
    foreach(candidate IN ITEMS "${path}" "${real}")
      execute_process(COMMAND dpkg -S "${candidate}" OUTPUT_VARIABLE owner_line
                      RESULT_VARIABLE searched ERROR_QUIET)
      if(searched EQUAL 0)
        string(REGEX REPLACE "[:,].*" "" owner "${owner_line}")
        break()
      endif()
    endforeach()
    if(owner STREQUAL "")
      message(FATAL_ERROR "${binary} loads ${path}, which no Debian package holds")
    endif()
    if(NOT owner IN_LIST declared)
      message(FATAL_ERROR "${binary} loads ${path} from ${owner}, which the .deb does not "
                          "depend on (Depends: ${depends})")
    endif()
    message(STATUS "${name}: ${path} from ${owner}, declared")
  endforeach()
endforeach()

# --- The .tar.gz: unpacked anywhere, it plays the demo ------------------------
set(unpacked_tarball "${WORK_DIR}/tarball")
file(MAKE_DIRECTORY "${unpacked_tarball}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${tarball}"
                WORKING_DIRECTORY "${unpacked_tarball}" COMMAND_ERROR_IS_FATAL ANY)
file(GLOB top "${unpacked_tarball}/stickweaver-*")
expect_sound_linux_tree("${top}")
