# Packages made with CPack from the install rules: a .deb and a .tar.gz on
# Linux, a .zip for Windows. The .deb also carries what Debian asks of every
# package: a machine-readable copyright file made from LICENSE, a changelog,
# and the lintian overrides of the package.
set(LAGTABLE_PACKAGE_MAINTAINER "lagtable authors <lagtable@example.org>"
    CACHE STRING "Name and address of the packages' maintainer")

set(CPACK_PACKAGE_NAME lagtable)
set(CPACK_PACKAGE_VENDOR "the lagtable authors")
set(CPACK_PACKAGE_CONTACT "${LAGTABLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "lagtable reads the one-step transition matrix of a discrete Markov chain
and two counts from TPM.TXT in the current directory, forms every power of
the matrix up to the largest lag, and writes the table of n-step transition
probabilities, lag 0 included, to Dravolin.TXT: seven-character fields with
four decimals, and CR LF record ends.

It is meant for feeding that table to other programs that depend on it byte
for byte: every field, record end, error report and exit status is fixed,
and the products are formed in a fixed order of additions, so every run on
every platform writes the same bytes. It takes no arguments; its tables hold
up to 80 states and 1000 lags.

Four companion programs come with it: lagfit estimates a TPM.TXT from a
log of observed states and checks that a Markov chain fits the log; lagcheck
shows how lagtable will read a TPM.TXT, warns about what looks wrong in it,
and tells where the chain settles, where its transient states end and how
long it takes to get there; lagplot draws the table lagtable wrote as an SVG
picture, a grid of curves or the heat map of one lag, or lists it as CSV;
lagsim draws sequences of states from the chain of a TPM.TXT, the same bytes
for a seed on every platform, in the input lagfit reads.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

# Debian: the package file lagtable_<version>_<architecture>.deb, its
# dependencies as dpkg-shlibdeps finds them (none for static executables).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME lagtable)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAGTABLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lagplot --graph has Graphviz's dot draw the graph; without it lagplot still
# writes the DOT text (--dot).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS graphviz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

if(NOT WIN32)
  set(debian_dir ${PROJECT_BINARY_DIR}/debian)

  # The copyright file holds the licence itself, every line indented by one
  # blank and empty lines written as " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" licence "${licence}")
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " LAGTABLE_LICENCE_TEXT " ${licence}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${debian_dir}/copyright @ONLY)

  # The changelog is dated by the day the tree is configured, or by
  # SOURCE_DATE_EPOCH for a reproducible package.
  string(TIMESTAMP LAGTABLE_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian_dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${debian_dir}/changelog.gz
    COMMAND ${LAGTABLE_GZIP} -9 --no-name --keep --force ${debian_dir}/changelog
    DEPENDS ${debian_dir}/changelog
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(debian-changelog ALL DEPENDS ${debian_dir}/changelog.gz)

  install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME lagtable
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

include(CPack)
