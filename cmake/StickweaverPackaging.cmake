# The packages, made by CPack from the install rules: on Linux a Debian
# package and a .tar.gz, on Windows a .zip. scripts/package.sh makes all three.
set(CPACK_PACKAGE_NAME stickweaver)
set(CPACK_PACKAGE_VENDOR "stickweaver developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Drives console variables and commands from a game controller's sticks and triggers")
set(CPACK_PACKAGE_DESCRIPTION
    "The plug-in module, its stand-in host program (stickweaver-host) with the demo, and the host SDK and controller libraries they share.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Players need no debug information; a debug build makes its own tree.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_SYSTEM_NAME Linux-x86_64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "stickweaver developers")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # dpkg-shlibdeps reads what the binaries link and names the packages that
  # hold those libraries; our own libraries it finds in their private folder.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
endif()

include(CPack)
