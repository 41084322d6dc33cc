# Layers: a library target exposes the headers of its own folder and nothing
# else. Its include root holds just that folder's headers, under their path
# from the source root, so that "textio/reading/free_form_reader.h" is found
# by the targets that link the reading room and by no other: an include that
# runs up the layers, or into a room the target does not link, fails to
# build.
#
# A folder keeps two kinds of header apart from the ones it exports (those
# of a subfolder that is a room of its own belong to that room):
#   internal/...   the room's own building blocks, seen by the room's own
#                  sources alone, never by another room or by a test;
#   *_testing.h    entry points that only tests, benchmarks and fuzz targets
#                  use (a table of every kernel, an exact reference, an item
#                  call the program never makes): seen by the room's own
#                  sources and by whatever links <target>_testing, which only
#                  targets under tests/, bench/ and fuzz/ may do.
#
# An include root is a tree of links to the single headers, remade at every
# configuration from the folder as it is then; a header added or removed
# makes the build configure again.
#
#   lagtable_layer(<target> <folder>)   e.g. lagtable_layer(lagtable_runtime runtime)
include_guard(GLOBAL)

set(LAGTABLE_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layer-roots)

# Makes root/folder/<file> a link to the source's folder/<file> for each of
# the files (paths relative to the folder), and removes every other link
# under root/folder.
function(lagtable_link_headers root folder)
  set(wanted "")
  foreach(file IN LISTS ARGN)
    set(link ${root}/${folder}/${file})
    list(APPEND wanted ${link})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${file} ${link} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/${folder}/*)
  foreach(link IN LISTS present)
    if(IS_SYMLINK ${link} AND NOT link IN_LIST wanted)
      file(REMOVE ${link})
    endif()
  endforeach()
endfunction()

function(lagtable_layer target folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
  set(exported ${headers})
  list(FILTER exported EXCLUDE REGEX "(^|/)internal/|_testing\\.h$")
  set(internal ${headers})
  list(FILTER internal INCLUDE REGEX "^internal/")
  set(testing ${headers})
  list(FILTER testing INCLUDE REGEX "^[^/]*_testing\\.h$")

  set(public_root ${LAGTABLE_LAYER_ROOTS}/public/${target})
  set(internal_root ${LAGTABLE_LAYER_ROOTS}/internal/${target})
  set(testing_root ${LAGTABLE_LAYER_ROOTS}/testing/${target})
  lagtable_link_headers(${public_root} ${folder} ${exported})
  lagtable_link_headers(${internal_root} ${folder} ${internal})
  lagtable_link_headers(${testing_root} ${folder} ${testing})

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    if(internal OR testing)
      message(FATAL_ERROR "${folder}: a header-only layer has no sources of its own to see internal/ or *_testing.h")
    endif()
    target_include_directories(${target} INTERFACE ${public_root})
  else()
    target_include_directories(${target} PUBLIC ${public_root})
    if(internal)
      target_include_directories(${target} PRIVATE ${internal_root})
    endif()
    if(testing)
      target_include_directories(${target} PRIVATE ${testing_root})
    endif()
  endif()
  if(testing)
    add_library(${target}_testing INTERFACE)
    target_include_directories(${target}_testing INTERFACE ${testing_root})
    target_link_libraries(${target}_testing INTERFACE ${target})
    set_property(GLOBAL APPEND PROPERTY LAGTABLE_TESTING_LAYERS ${target}_testing)
  endif()
endfunction()

# A header-only target that exposes one header of a folder and nothing else
# of it, so that a companion may share a header of the tool without reaching
# the rest of the tool's folder.
#
#   lagtable_header_layer(<target> <folder> <header>)
#     e.g. lagtable_header_layer(lagtable_layout lagtable table_layout.h)
function(lagtable_header_layer target folder header)
  set(root ${LAGTABLE_LAYER_ROOTS}/public/${target})
  lagtable_link_headers(${root} ${folder} ${header})
  target_include_directories(${target} INTERFACE ${root})
endfunction()

# The tests' side of the rooms: links the room's testing headers to a test,
# benchmark or fuzz target when the room has any.
#
#   lagtable_link_testing_layer(<target> <library>)
function(lagtable_link_testing_layer target library)
  if(TARGET ${library}_testing)
    target_link_libraries(${target} PRIVATE ${library}_testing)
  endif()
endfunction()

# Once every folder is read: no target outside tests/, bench/ and fuzz/
# links a room's testing headers.
function(lagtable_check_testing_links directory)
  get_property(testing GLOBAL PROPERTY LAGTABLE_TESTING_LAYERS)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${directory})
  if(NOT place MATCHES "^(tests|bench|fuzz)(/|$)")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface_links)
        if(link IN_LIST testing)
          message(SEND_ERROR "${target} (${place}) links ${link}: only tests, benchmarks and fuzz targets may")
        endif()
      endforeach()
    endforeach()
  endif()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    lagtable_check_testing_links(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lagtable_check_testing_links ${PROJECT_SOURCE_DIR})
