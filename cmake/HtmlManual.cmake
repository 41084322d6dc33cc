# Renders a manual page as HTML with mandoc, for the Windows package, which
# has no man command to read the page itself.
#
# Usage: cmake -DMANDOC=<program> -DINPUT=<page> -DOUTPUT=<file.html> -P HtmlManual.cmake
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(
  COMMAND "${MANDOC}" -T html "${INPUT}"
  OUTPUT_FILE "${OUTPUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "mandoc could not render ${INPUT} (${status})")
endif()
