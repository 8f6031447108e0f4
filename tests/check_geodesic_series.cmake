# Re-derives orvand/geodesic_series.h with scripts/derive_geodesic_series.py
# and fails if the committed header differs from what the script writes.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "derive_geodesic_series.py failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${HEADER} ${OUTPUT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${HEADER} differs from what derive_geodesic_series.py derives (${OUTPUT}): "
                      "run the script and commit its output")
endif()
