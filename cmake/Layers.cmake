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
