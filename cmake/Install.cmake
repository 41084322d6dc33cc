# Install rules: each program with its manual page, and the README and the
# licence. On POSIX the layout is GNUInstallDirs' (bin/, share/man/man1/ with
# the pages gzipped, share/doc/lagtable/); for Windows everything lies in one
# folder, the pages as HTML and the texts with CR LF line ends.
#
# The companion programs lagplot, lagcheck, lagfit and lagsim are installed the
# same way whenever their targets exist, with their pages man/lagplot.1,
# man/lagcheck.1, man/lagfit.1 and man/lagsim.1. The rules are made once the whole top-level CMakeLists.txt
# has been read, so they see every target whatever the order of the
# add_subdirectory calls.
include(GNUInstallDirs)

set(LAGTABLE_PROGRAMS lagtable lagplot lagcheck lagfit lagsim)

if(WIN32)
  set(LAGTABLE_INSTALL_BINDIR .)
  set(LAGTABLE_INSTALL_DOCDIR .)
  find_program(LAGTABLE_MANDOC mandoc)
else()
  set(LAGTABLE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(LAGTABLE_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  find_program(LAGTABLE_GZIP gzip REQUIRED)
endif()

set(LAGTABLE_MANUAL_DIR ${PROJECT_BINARY_DIR}/manual)

# The installed form of man/<program>.1: gzipped without a name or a time
# stamp on POSIX, HTML for Windows. Sets <output_variable> to the file made,
# or to nothing when no form can be made.
function(lagtable_manual_page program output_variable)
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  set(${output_variable} "" PARENT_SCOPE)
  if(NOT EXISTS ${page})
    message(WARNING "${program} has no manual page ${page}; it is installed without one")
    return()
  endif()
  if(WIN32)
    if(NOT LAGTABLE_MANDOC)
      message(WARNING "mandoc was not found; the manual of ${program} is not installed as HTML")
      return()
    endif()
    set(output ${LAGTABLE_MANUAL_DIR}/${program}.html)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DMANDOC=${LAGTABLE_MANDOC} -DINPUT=${page} -DOUTPUT=${output}
              -P ${PROJECT_SOURCE_DIR}/cmake/HtmlManual.cmake
      DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/HtmlManual.cmake
      COMMENT "Rendering the manual of ${program} as HTML"
      VERBATIM)
  else()
    set(output ${LAGTABLE_MANUAL_DIR}/${program}.1.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${page} ${LAGTABLE_MANUAL_DIR}/${program}.1
      COMMAND ${LAGTABLE_GZIP} -9 --no-name --force ${LAGTABLE_MANUAL_DIR}/${program}.1
      DEPENDS ${page}
      COMMENT "Compressing the manual page of ${program}"
      VERBATIM)
  endif()
  add_custom_target(${program}-manual ALL DEPENDS ${output})
  set(${output_variable} ${output} PARENT_SCOPE)
endfunction()

# A copy of a text of the source tree with CR LF line ends, made at build
# time under the given name; sets <output_variable> to its path.
function(lagtable_crlf_text source name output_variable)
  set(output ${PROJECT_BINARY_DIR}/windows-texts/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/CrLfText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/CrLfText.cmake
    COMMENT "Writing ${name} with CR LF line ends"
    VERBATIM)
  set(${output_variable} ${output} PARENT_SCOPE)
endfunction()

# The README and the licence: as they are on POSIX, as .txt files with CR LF
# line ends for Windows.
function(lagtable_install_documentation)
  if(WIN32)
    lagtable_crlf_text(README.md README.txt readme)
    lagtable_crlf_text(LICENSE LICENSE.txt licence)
    add_custom_target(windows-texts ALL DEPENDS ${readme} ${licence})
    install(FILES ${readme} DESTINATION ${LAGTABLE_INSTALL_DOCDIR} COMPONENT documentation)
    install(FILES ${licence} DESTINATION ${LAGTABLE_INSTALL_DOCDIR} COMPONENT licence)
  else()
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LAGTABLE_INSTALL_DOCDIR} COMPONENT documentation)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${LAGTABLE_INSTALL_DOCDIR} COMPONENT licence)
  endif()
endfunction()

# Each program of the tree with its manual page.
function(lagtable_install_programs)
  foreach(program IN LISTS LAGTABLE_PROGRAMS)
    if(NOT TARGET ${program})
      continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${LAGTABLE_INSTALL_BINDIR} COMPONENT programs)
    lagtable_manual_page(${program} manual)
    if(manual AND WIN32)
      install(FILES ${manual} DESTINATION ${LAGTABLE_INSTALL_DOCDIR} COMPONENT programs)
    elseif(manual)
      install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER CALL lagtable_install_programs)
lagtable_install_documentation()
