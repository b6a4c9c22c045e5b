# Windows programs built here run on Linux under Wine: CTest, test discovery
# and custom commands all go through this emulator. Each build tree gets its
# own Wine prefix so builds never share or spoil one another's.
set(STICKWEAVER_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(STICKWEAVER_WINE_RUN "${CMAKE_BINARY_DIR}/wine-run")
file(WRITE "${STICKWEAVER_WINE_RUN}"
     "#!/bin/sh\n"
     "WINEPREFIX='${STICKWEAVER_WINE_PREFIX}' exec '${PROJECT_SOURCE_DIR}/scripts/wine-run.sh' \"$@\"\n")
file(CHMOD "${STICKWEAVER_WINE_RUN}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${STICKWEAVER_WINE_RUN}")

# List the tests of each GoogleTest program when CTest starts rather than right
# after linking: the build then never runs Wine, and the one slow cold start
# of Wine does not fall into a busy build where it could outlast the
# discovery's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Make the prefix now, once, rather than inside the first test or test
# discovery, whose time limits are too short for it.
execute_process(COMMAND "${STICKWEAVER_WINE_RUN}" --version OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Wine could not run: ${STICKWEAVER_WINE_RUN} --version gave ${status}")
endif()
