// The interface fonts: faces of the system's Noto package found through
// fontconfig, copied under role names, each checked for tabular figures.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "pack.h"

namespace art {

// Finds the file of a face by family and style ("Noto Sans", "Medium");
// none when the system has no such face (a near match does not count).
using FontLookup = std::function<std::optional<std::string>(const std::string& family, const std::string& style)>;
FontLookup fontconfig_lookup();

struct FontRole {
    std::string file;    // under fonts/
    std::string family;  // the face asked for first
    std::string style;
    // Faces that may stand in, best first: the same weight of the plain
    // serif family, then the nearest weights the package ships.
    std::vector<std::pair<std::string, std::string>> stand_ins;
    std::string face() const { return family + " " + style; }
};
const std::vector<FontRole>& font_roles();

// Adds fonts/<role>.ttf for every role and fonts/LICENSE; fails with
// "font face {} not found; install fonts-noto-core" or "figures of {} are not
// tabular".
core::Result<std::monostate, std::string> add_fonts(Pack& pack, const FontLookup& lookup);

// The advances of the digits 0 to 9 shaped with tnum and lnum on.
core::Result<std::vector<int>, std::string> digit_advances(const std::string& font_bytes);

}  // namespace art
