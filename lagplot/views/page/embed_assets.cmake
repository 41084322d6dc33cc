# Writes a C++ source that defines lagplot::pageAssets() with the texts of
# the page's files, as string literals line by line. The files must be
# plain ASCII text (tabs, line ends and printable characters), so that the
# literals mean the same bytes to every compiler; anything else stops the
# build with the file's name.
#
#   cmake -DOUTPUT=<file.cpp> -DHTML=<page.html> -DCSS=<page.css> -DJS=<page.js> -P embed_assets.cmake
foreach(part HTML CSS JS)
  if(NOT DEFINED ${part})
    message(FATAL_ERROR "embed_assets.cmake: ${part} is not given")
  endif()
endforeach()

function(literal_of path result)
  file(READ "${path}" text)
  string(REGEX MATCH "[^\t\n -~]" outside "${text}")
  if(NOT outside STREQUAL "")
    message(FATAL_ERROR "${path}: only printable ASCII, tabs and line ends may be embedded")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\n" "\\n\"\n    \"" text "${text}")
  set(${result} "    \"${text}\"" PARENT_SCOPE)
endfunction()

literal_of("${HTML}" html)
literal_of("${CSS}" css)
literal_of("${JS}" js)
set(source "// Made by lagplot/views/page/embed_assets.cmake from the page's files; edit those.
#include \"lagplot/views/page_assets.h\"

namespace lagplot {
namespace {

constexpr std::string_view HTML =
${html};
constexpr std::string_view CSS =
${css};
constexpr std::string_view JS =
${js};

}  // namespace

const PageAssets& pageAssets() {
  static const PageAssets assets{HTML, CSS, JS};
  return assets;
}

}  // namespace lagplot
")
# Written only when it changes, so that an unchanged page compiles nothing.
set(before "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" before)
endif()
if(NOT before STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
