# Makes the .zip from the Windows build at BUILD_DIR with CPack, unpacks it
# into a fresh folder and plays SCRIPT with the unpacked host program under
# EMULATOR (Wine), finding the module in the zip's own folder: the transcript,
# module files named the POSIX way, must equal GOLDEN; and no file in it holds
# the path of the source or build tree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree_checks.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked" "${WORK_DIR}/run")
execute_process(COMMAND "${CPACK}" -G ZIP --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${WORK_DIR}/packages"
                RESULT_VARIABLE packed OUTPUT_VARIABLE cpack_output ERROR_VARIABLE cpack_output)
file(GLOB zip "${WORK_DIR}/packages/stickweaver-*.zip")
if(NOT packed EQUAL 0 OR NOT zip)
  message(FATAL_ERROR "cpack made no .zip (${packed}):\n${cpack_output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}"
                WORKING_DIRECTORY "${WORK_DIR}/unpacked" COMMAND_ERROR_IS_FATAL ANY)
file(GLOB top "${WORK_DIR}/unpacked/stickweaver-*")
foreach(needed IN ITEMS stickweaver-host.exe stickweaver.dll pluginsdk.dll)
  if(NOT EXISTS "${top}/${BINDIR}/${needed}")
    message(FATAL_ERROR "the .zip has no ${BINDIR}/${needed}")
  endif()
endforeach()

# The script's own "#! args:" line gives the rest of its command line.
get_filename_component(script_file "${SCRIPT}" NAME)
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/run")
file(STRINGS "${SCRIPT}" arg_lines REGEX "^#! args:")
set(args "")
foreach(line IN LISTS arg_lines)
  string(REGEX REPLACE "^#! args: *" "" more "${line}")
  separate_arguments(more UNIX_COMMAND "${more}")
  list(APPEND args ${more})
endforeach()

execute_process(COMMAND "${EMULATOR}" "${top}/${BINDIR}/stickweaver-host.exe" --script
                        "${script_file}" ${args}
                WORKING_DIRECTORY "${WORK_DIR}/run" INPUT_FILE /dev/null
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE code)
set(actual "${output}[exit code ${code}]\n")
string(REGEX REPLACE "([A-Za-z0-9_])\\.dll([^A-Za-z0-9_]|$)" "\\1.so\\2" actual "${actual}")
expect_golden_transcript("${actual}" "${GOLDEN}" "${WORK_DIR}"
                         "the unpacked .zip played ${script_file} differently")
foreach(tree IN ITEMS "${SOURCE_TREE_TO_FIND}" "${BUILD_TREE_TO_FIND}")
  expect_no_file_holds("${top}" "${tree}")
endforeach()
