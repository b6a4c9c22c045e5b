# Builds the host program and the module in the debug preset's tree, which it
# configures first when it is not there yet. Run with -DSOURCE_DIR=...
# The web preset's environment is for Emscripten: none of it goes to the native build.
unset(ENV{NODE_PATH})
unset(ENV{EM_FROZEN_CACHE})
if(NOT EXISTS ${SOURCE_DIR}/build/debug/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset debug WORKING_DIRECTORY ${SOURCE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build --preset debug -j2 --target stickweaver-host stickweaver
                WORKING_DIRECTORY ${SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
