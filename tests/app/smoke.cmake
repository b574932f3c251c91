# Runs kalvo_sample and kalvo --grab as the run command does (see
# CMakeLists.txt); any failure, missing picture or sanitizer report fails.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${WORK}/config ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(shots ${PNG} DIRECTORY)
file(MAKE_DIRECTORY ${shots})
file(REMOVE ${PNG})

execute_process(COMMAND ${SAMPLE} ${WORK}/sample.wpr
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "kalvo_sample: status ${status}\n${out}\n${err}")
endif()

execute_process(COMMAND ${KALVO} ${WORK}/sample.wpr --grab ${PNG}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT status EQUAL 0 OR err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "kalvo --grab: status ${status}\n${out}\n${err}")
endif()
if(NOT EXISTS ${PNG})
  message(FATAL_ERROR "kalvo --grab wrote no picture ${PNG}")
endif()
file(SIZE ${PNG} size)
if(size LESS 1000)
  message(FATAL_ERROR "kalvo --grab wrote an empty picture (${size} bytes)")
endif()
message(STATUS "kalvo --grab: ${PNG} (${size} bytes)")

# A file that does not exist: its message, an empty workspace, status 0.
execute_process(COMMAND ${KALVO} ${WORK}/missing.wpr --grab ${WORK}/missing.png
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT status EQUAL 0 OR err MATCHES "Sanitizer|runtime error" OR NOT err MATCHES "missing.wpr.File not found."
   OR NOT EXISTS ${WORK}/missing.png)
  message(FATAL_ERROR "kalvo on a missing file: status ${status}\n${out}\n${err}")
endif()
