# Settings of one package generator, read by cpack before it runs that
# generator. The .deb is made from the install components it lists: the
# licence travels in its machine-readable copyright file, and the files only
# a Debian package has (copyright, changelog, lintian overrides) are in a
# component that no other package and no plain install includes.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL programs documentation debian)
endif()
