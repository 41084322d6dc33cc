// The page's own files, page/page.html, page.css and page.js, as the build
// embedded them in the program (page/embed_assets.cmake), so that lagplot
// writes a page that needs no file beside it.
#pragma once

#include <string_view>

namespace lagplot {

struct PageAssets {
  std::string_view html;
  std::string_view css;
  std::string_view js;
};

const PageAssets& pageAssets();

}  // namespace lagplot
