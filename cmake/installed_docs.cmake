# The manual pages and the Debian changelog as they are installed on a
# POSIX system. The pages are written for the default prefix; the copies
# installed name this build's documentation folder instead (a /usr/local
# install points at /usr/local/share/doc/kvadrix5), and both they and the
# changelog are gzipped, as Debian policy asks.
find_program(KVADRIX5_GZIP gzip REQUIRED)
set(KVADRIX5_DEFAULT_DOCDIR /usr/share/doc/kvadrix5)

function(kvadrix5_installed_man_page page)
  file(READ ${PROJECT_SOURCE_DIR}/man/${page} text)
  string(REPLACE ${KVADRIX5_DEFAULT_DOCDIR} ${CMAKE_INSTALL_FULL_DOCDIR} text "${text}")
  set(configured ${PROJECT_BINARY_DIR}/man/${page})
  file(CONFIGURE OUTPUT ${configured} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/${page})
  kvadrix5_gzipped(${configured} ${configured}.gz)
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

function(kvadrix5_gzipped input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    VERBATIM)
  get_filename_component(name ${output} NAME)
  add_custom_target(gzip_${name} ALL DEPENDS ${output})
endfunction()
