# Installs BUILD_DIR into a prefix under WORK_DIR, copies the tree to another
# folder and removes the first, then checks the copy: its host program plays
# the installed demo with the transcript GOLDEN holds, every ELF file's run
# path starts at its own folder, and no file holds the source or build tree's path.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree_checks.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(moved "${WORK_DIR}/moved")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_directory "${prefix}" "${moved}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${prefix}")

expect_sound_linux_tree("${moved}")
if(NOT EXISTS "${moved}/${MANDIR}/man1/stickweaver-host.1")
  message(FATAL_ERROR "no manual page for stickweaver-host under ${moved}/${MANDIR}")
endif()
