# Layers: a library target exposes the headers of its own folder and nothing
# else. Its include root holds just that folder, under its path from the
# source root, so that "textio/reading/free_form_reader.h" is found by the
# targets that link the reading room and by no other: an include that runs
# up the layers, or into a room the target does not link, fails to build.
#
#   lagtable_layer(<target> <folder>)   e.g. lagtable_layer(lagtable_runtime runtime)
function(lagtable_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A header-only target that exposes one header of a folder and nothing else
# of it: its include root holds that one file, under its path from the
# source root, so that a companion may share a header of the tool without
# reaching the rest of the tool's folder.
#
#   lagtable_header_layer(<target> <folder> <header>)
#     e.g. lagtable_header_layer(lagtable_layout lagtable table_layout.h)
function(lagtable_header_layer target folder header)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  set(link ${root}/${folder}/${header})
  file(MAKE_DIRECTORY ${root}/${folder})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} INTERFACE ${root})
endfunction()
