# A file of a layer compiles with an include of a layer its library links,
# and fails to with an include of one it does not: each case a file of one
# include, compiled with the include path that the build gives a layer's
# sources (SOURCES) or its users (USERS).
#
#   cmake -DCOMPILER=... -DSCRATCH=... -DCORE=... -DOUTPUT_USERS=... -DRUN=... -P layer_probe.cmake
#
# Each path is the build's, its folders joined by "|".
set(cases
  # path          include                  compiles
  "CORE           core/tableau.h           YES"
  "CORE           io/text_sink.h           NO"
  "CORE           os/os.h                  NO"
  "OUTPUT_USERS   output/screen.h          YES"
  "OUTPUT_USERS   io/text_sink.h           YES"
  "OUTPUT_USERS   text/dialog_texts.h      NO"
  "OUTPUT_USERS   record/run_record.h      NO"
  "OUTPUT_USERS   dialog/dialog.h          NO"
  "RUN            record/run_record.h      YES"
  "RUN            output/number_text.h     YES"
  "RUN            dialog/dialog.h          NO"
  "RUN            export/formats.h         NO")
file(MAKE_DIRECTORY ${SCRATCH})
set(number 0)
foreach(case ${cases})
  string(REGEX MATCHALL "[^ ]+" words "${case}")
  list(GET words 0 path)
  list(GET words 1 header)
  list(GET words 2 compiles)
  string(REPLACE "|" ";" folders "${${path}}")
  set(flags "")
  foreach(folder ${folders})
    list(APPEND flags -I${folder})
  endforeach()
  math(EXPR number "${number} + 1")
  set(probe ${SCRATCH}/probe_${number}.cc)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(compiles STREQUAL "YES" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${path}: ${header} does not compile where its layer is linked:\n${output}")
  elseif(compiles STREQUAL "NO" AND status EQUAL 0)
    message(FATAL_ERROR "${path}: ${header} compiled where its layer is not linked")
  elseif(compiles STREQUAL "NO" AND NOT output MATCHES "${header}: No such file")
    message(FATAL_ERROR "${path}: ${header} failed, but not for want of the file:\n${output}")
  endif()
endforeach()
