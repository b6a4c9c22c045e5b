# Warnings apply to our own targets only, never to third-party code.
function(stickweaver_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wsign-conversion)
  endif()
  if(STICKWEAVER_WARNINGS_AS_ERRORS AND NOT MSVC)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
