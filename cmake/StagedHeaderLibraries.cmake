# Debian's header-only libraries that the template pipeline and the host program use. Their
# headers are copied into the build tree and only that copy is put on the
# include path, so a cross build (mingw-w64, Emscripten) sees these libraries
# and never the rest of /usr/include, whose headers are made for this Linux.
set(STICKWEAVER_STAGED_HEADERS "${CMAKE_BINARY_DIR}/staged-headers")

# Makes the INTERFACE target `target` for the header folder /usr/include/`folder`
# of the Debian package `package`.
function(stickweaver_staged_header_library target folder package)
  set(source "/usr/include/${folder}")
  if(NOT IS_DIRECTORY "${source}")
    message(FATAL_ERROR "${source} is missing: install Debian's ${package} "
                        "(scripts/install-deps.sh installs it)")
  endif()
  file(COPY "${source}" DESTINATION "${STICKWEAVER_STAGED_HEADERS}")
  add_library(${target} INTERFACE)
  # SYSTEM: our warning flags are for our code, not theirs.
  target_include_directories(${target} SYSTEM INTERFACE "${STICKWEAVER_STAGED_HEADERS}")
endfunction()

stickweaver_staged_header_library(staged_fmt fmt libfmt-dev)
# Only the headers: no build of the fmt library is linked on any platform.
target_compile_definitions(staged_fmt INTERFACE FMT_HEADER_ONLY)
stickweaver_staged_header_library(staged_fast_float fast_float libfast-float-dev)
# The host program's command line.
stickweaver_staged_header_library(staged_cli11 CLI libcli11-dev)
