// The HTML pages the sheets write beside their pictures, "index.html": the
// camera page (scenes by group in rows of five), the look page (a table of
// looks by scene) and the map page (every place in one grid). Each is a pure
// function of the sheet's shots; every text put into the page is escaped,
// so a caption can never become markup.
//
//   const std::string html = client::sheet::page(shots);  // the page the shots call for
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/sheet/plan.h"

namespace client::sheet {

// `&`, `<`, `>` and `"` as character references; every other byte as it is.
std::string escape_html(std::string_view text);

std::string gallery(const std::vector<Shot>& shots);
std::string look_gallery(const std::vector<Shot>& shots);
std::string map_gallery(const std::vector<Shot>& shots);

// The map page when any shot is a map shot, else the look page when any
// shot has a look, else the camera page.
std::string page(const std::vector<Shot>& shots);

}  // namespace client::sheet
