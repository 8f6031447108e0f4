# Runs a generator script into OUTPUT and fails unless the result is the
# committed file COMMITTED byte for byte.
#   cmake -DPYTHON=... -DSCRIPT=... -DCOMMITTED=... -DOUTPUT=... -P CheckGenerated.cmake
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status})")
endif()
file(READ ${COMMITTED} committed)
file(READ ${OUTPUT} generated)
if(NOT committed STREQUAL generated)
  execute_process(COMMAND diff -u ${COMMITTED} ${OUTPUT})
  message(FATAL_ERROR "${COMMITTED} differs from what ${SCRIPT} writes now: regenerate and commit it")
endif()
