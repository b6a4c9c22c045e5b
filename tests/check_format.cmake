# Fails when any C++ source of ours differs from what clang-format makes of it.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/host_sdk/*.cpp ${SOURCE_DIR}/host_sdk/*.h
     ${SOURCE_DIR}/stickweaver/*.cpp ${SOURCE_DIR}/stickweaver/*.h
     ${SOURCE_DIR}/controller/*.cpp ${SOURCE_DIR}/controller/*.h
     ${SOURCE_DIR}/tape/*.cpp ${SOURCE_DIR}/tape/*.h
     ${SOURCE_DIR}/host_program/*.cpp ${SOURCE_DIR}/host_program/*.h
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h
     ${SOURCE_DIR}/web/*.cpp ${SOURCE_DIR}/web/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result ERROR_VARIABLE diagnostics)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format would change these sources:\n${diagnostics}")
endif()
