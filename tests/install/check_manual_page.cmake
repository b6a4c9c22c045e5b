# The manual page as man shows it: it renders without a single warning, has
# the sections a reader looks for, and names every option --help lists and
# every console command the host answers "help" with (the page is the
# guide's text, so this holds the guide to the program too).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l "${PAGE}"
                ENCODING UTF-8
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man --warnings ${PAGE} (exit ${status}):\n${warnings}")
endif()

set(sections NAME SYNOPSIS DESCRIPTION OPTIONS "CONSOLE COMMANDS" KEYS "THE SETTINGS FILE"
             "THE HISTORY FILE" "MODULE FILES" SIGNALS DIAGNOSTICS "EXIT STATUS" FILES
             "SEE ALSO")
foreach(section IN LISTS sections)
  string(FIND "${page}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page has no section ${section}:\n${page}")
  endif()
endforeach()
foreach(unwanted "Excludes:" "FILE ..." "docs/host_program.md")
  string(FIND "${page}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the manual page shows '${unwanted}':\n${page}")
  endif()
endforeach()

# The text of one section: from its heading to the next one.
function(section_text name out)
  string(FIND "${page}" "\n${name}\n" start)
  string(SUBSTRING "${page}" ${start} -1 rest)
  string(LENGTH "\n${name}\n" heading)
  string(SUBSTRING "${rest}" ${heading} -1 rest)
  string(REGEX MATCH "^(.*)\n[A-Z][A-Z ]+\n" body "${rest}")
  # Words broken at the end of a line ("stick-\n weaver") come back whole.
  string(REGEX REPLACE "‐\n *" "" body "${body}")
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

section_text(OPTIONS options_text)
execute_process(COMMAND "${HOST}" --help OUTPUT_VARIABLE usage COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|[ ,])--?[a-z][a-z-]*" options "${usage}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  string(REGEX REPLACE "^[ ,]" "" option "${option}")
  string(FIND "${options_text}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--help lists ${option}; the manual page's OPTIONS do not")
  endif()
endforeach()

section_text("CONSOLE COMMANDS" commands_text)
file(WRITE "${WORK_DIR}/help.txt" "help\n")
execute_process(COMMAND "${HOST}" --no-config --no-echo --script help.txt
                WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE listed
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|\n)[a-z]+ " commands "${listed}")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  if(NOT commands_text MATCHES "(^|[^a-z_])${command}([^a-z_]|$)")
    message(FATAL_ERROR "the console answers help with '${command}'; the manual page's "
                        "CONSOLE COMMANDS do not name it")
  endif()
endforeach()
list(LENGTH commands count)
if(count LESS 20)
  message(FATAL_ERROR "help listed ${count} commands, too few to be the console's:\n${listed}")
endif()
