# Warnings apply to our own targets only, never to third-party code.
function(stickweaver_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wsign-conversion)
  endif()
  # GCC 12 warns falsely about overlapping copies in std::string's operator+
  # once it inlines at -O2 and above (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(STICKWEAVER_WARNINGS_AS_ERRORS AND NOT MSVC)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
