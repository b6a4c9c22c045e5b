# Checks a cross-built Windows binary from its PE headers, read with the
# cross objdump, so the checks need no Windows and no Wine.
#
#   cmake -DOBJDUMP=<objdump> -DBINARY=<file> -DALLOWED_DLLS=<a,b,...>
#         [-DMODULE=ON] -P check_pe_binary.cmake
#
# Every binary: 64-bit x86 PE, and imports only from ALLOWED_DLLS, so the
# C++ runtime (libstdc++, libgcc, winpthread) must be linked in statically.
# MODULE=ON adds what a host's loader relies on in the plug-in module: the
# controller comes from XInputGetState of XINPUT9_1_0.dll and nothing else,
# and the export table holds the three plain entry names and the members of
# the plug-in base class, nothing more.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail message)
  string(APPEND failures "  ${message}\n")
endmacro()

function(run_objdump flag out)
  execute_process(COMMAND "${OBJDUMP}" ${flag} "${BINARY}" OUTPUT_VARIABLE text
                  ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${flag} ${BINARY} failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of the block that starts after the line holding marker and ends
# at the next empty line.
function(block_after text marker out)
  string(FIND "${text}" "${marker}" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  set(${out} "${rest}\n" PARENT_SCOPE)
endfunction()

# The first capture group of every match of regex in text, in order.
function(captures regex text out)
  string(REGEX MATCHALL "${regex}" matches "${text}")
  set(found "")
  foreach(match IN LISTS matches)
    string(REGEX MATCH "${regex}" match "${match}")
    list(APPEND found "${CMAKE_MATCH_1}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

foreach(required OBJDUMP BINARY ALLOWED_DLLS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_pe_binary.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no such binary: ${BINARY}")
endif()
get_filename_component(binary_name "${BINARY}" NAME)

run_objdump(-f file_header)
if(NOT file_header MATCHES "file format pei-x86-64")
  fail("not a 64-bit PE image (objdump -f: ${file_header})")
endif()
if(NOT file_header MATCHES "architecture: i386:x86-64,")
  fail("machine is not x86-64")
endif()

run_objdump(-p private_headers)

# Imported DLLs, compared case-blind as the Windows loader does.
captures("DLL Name: ([^\n ]+)" "${private_headers}" imported)
string(TOLOWER "${imported}" imported_lower)
string(REPLACE "," ";" allowed "${ALLOWED_DLLS}")
string(TOLOWER "${allowed}" allowed_lower)
foreach(dll IN LISTS imported_lower)
  if(NOT dll IN_LIST allowed_lower)
    fail("imports ${dll}, which is not one of: ${ALLOWED_DLLS}")
  endif()
endforeach()

if(MODULE)
  if(NOT binary_name STREQUAL "stickweaver.dll")
    fail("the module is named ${binary_name}, not stickweaver.dll")
  endif()
  if(NOT private_headers MATCHES "Characteristics [^\n]*\n(\t[^\n]*\n)*\tDLL\n")
    fail("the DLL flag is not set in the file header")
  endif()

  # The controller: one function from one system library.
  set(controller_dlls ${imported_lower})
  list(FILTER controller_dlls INCLUDE REGEX "xinput|sdl|dinput|hid|winmm")
  if(NOT controller_dlls STREQUAL "xinput9_1_0.dll")
    fail("controller libraries imported: '${controller_dlls}', expected exactly XINPUT9_1_0.dll")
  endif()
  block_after("${private_headers}" "DLL Name: XINPUT9_1_0.dll" xinput_block)
  captures("\t[0-9a-f]+\t +[0-9]+  ([A-Za-z0-9_]+)\n" "${xinput_block}" xinput_functions)
  if(NOT xinput_functions STREQUAL "XInputGetState")
    fail("functions imported from XINPUT9_1_0.dll: '${xinput_functions}', expected XInputGetState")
  endif()

  # The export table, by name.
  block_after("${private_headers}" "[Ordinal/Name Pointer] Table" export_block)
  captures("\t\\[ *[0-9]+\\] ([^\n]+)\n" "${export_block}" exported)

  # Undecorated: no leading underscore, no @ suffix of a calling convention.
  set(entry_points exports getPlugin deleteMe)
  # Mangled names of BakkesMod::Plugin::BakkesModPlugin's members that a host
  # may bind to: constructors, destructor, both assignments, the two virtual
  # operations and the table of virtual operations.
  set(base "9BakkesMod6Plugin15BakkesModPlugin")
  set(base_members
      _ZN${base}C1Ev _ZN${base}C1ERKS1_ _ZN${base}C1EOS1_ _ZN${base}D1Ev
      _ZN${base}aSERKS1_ _ZN${base}aSEOS1_ _ZN${base}6onLoadEv _ZN${base}8onUnloadEv
      _ZTVN${base}E)
  foreach(name IN LISTS entry_points base_members)
    if(NOT name IN_LIST exported)
      fail("does not export ${name}")
    endif()
  endforeach()
  foreach(name IN LISTS exported)
    if(name IN_LIST entry_points)
      continue()
    endif()
    if(NOT name MATCHES "^_Z(N|TVN|TIN|TSN)${base}")
      fail("exports ${name}, which is neither an entry point nor a base class member")
    endif()
  endforeach()
  list(LENGTH exported export_count)
  message(STATUS "${binary_name}: ${export_count} exports: ${exported}")
endif()

message(STATUS "${binary_name}: imports ${imported}")
if(failures)
  message(FATAL_ERROR "${binary_name}:\n${failures}")
endif()
