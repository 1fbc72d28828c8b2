# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip_file.cmake
# Compresses as Debian wants its manual pages and changelogs: best
# compression, no name and no time stamp in the header, so that the same
# input always gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
