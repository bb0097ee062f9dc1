// The art library's own props: structures, nature and props folders, each
// model with a side file holding its size.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pack.h"
#include "scene.h"

namespace art {

// (folder, name) of every prop, in a fixed order.
std::vector<std::pair<std::string, std::string>> prop_names();
Scene build_prop(const std::string& folder, const std::string& name);
void add_props(Pack& pack);

}  // namespace art
