# A text with a letter that code page 852 lacks must stop the build, with
# the conversion's own message, where a text of the code page's letters
# compiles: missing_letter.cc, each case compiled on its own.
#
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -P missing_letter.cmake
foreach(case 0 1 2 3)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -DKVADRIX5_LETTER_CASE=${case}
      ${SOURCE_DIR}/tests/missing_letter.cc
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(case EQUAL 0)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "a text of code page 852 letters does not compile:\n${output}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "case ${case}: a letter that code page 852 lacks compiled")
  elseif(NOT output MATCHES "letterNotInCodePage852")
    message(FATAL_ERROR "case ${case}: the build failed, but not at the missing letter:\n${output}")
  endif()
endforeach()
