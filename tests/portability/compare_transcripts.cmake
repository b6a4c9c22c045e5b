# Runs a transcript program twice and requires the same bytes from both runs.
# REFERENCE and CANDIDATE name the programs; CANDIDATE_EMULATOR runs the
# candidate (node, Wine); REFERENCE_LOCALE and CANDIDATE_LOCALE put a run
# under that locale with ',' as decimal point; ARGS are given to both runs
# after that; COMPLETE is the text the reference ends with when it ran to its
# end (pipeline_transcript's last heading when not given). Both outputs are
# kept in WORK_DIR for a person to compare.
function(run_transcript role program emulator locale)
  set(command ${emulator} ${program})
  if(locale)
    list(APPEND command --comma-locale ${locale})
  endif()
  list(APPEND command ${ARGS})
  execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${role} run failed (${status}): ${command}\n${errors}")
  endif()
  file(WRITE ${WORK_DIR}/${role}.txt "${output}")
  set(${role}_output "${output}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
run_transcript(reference "${REFERENCE}" "${REFERENCE_EMULATOR}" "${REFERENCE_LOCALE}")
run_transcript(candidate "${CANDIDATE}" "${CANDIDATE_EMULATOR}" "${CANDIDATE_LOCALE}")

if(NOT DEFINED COMPLETE)
  set(COMPLETE "== direct-set values\n")
endif()
string(FIND "${reference_output}" "${COMPLETE}" complete_at)
if(complete_at EQUAL -1)
  message(FATAL_ERROR "the reference transcript is cut short: ${WORK_DIR}/reference.txt")
endif()
if(NOT reference_output STREQUAL candidate_output)
  execute_process(COMMAND diff -u ${WORK_DIR}/reference.txt ${WORK_DIR}/candidate.txt)
  message(FATAL_ERROR "the transcripts differ (diff above)")
endif()
string(LENGTH "${reference_output}" length)
message(STATUS "identical transcripts of ${length} bytes")
