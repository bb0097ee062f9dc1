// The demo scene's shots: camera samples taken at least 2 s of path time
// apart along each path, named "{path}-{seconds}", crossed with the looks,
// and the gallery page of what was shot.
//
//   auto shots = client::kit::demo::shots(paths, launch.demo_only);
//   auto plan = client::kit::demo::plan(shots, looks.size());
//   write(folder / "index.html", client::kit::demo::gallery_page(names));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "client/kit/demo/files.h"
#include "engine/transform.h"

namespace client::kit::demo {

struct Shot {
    engine::Transform transform;
    std::string name;
    friend bool operator==(const Shot&, const Shot&) = default;
};

struct Entry {
    std::size_t look = 0;
    Shot shot;  // its name is the picture's file name
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The time with one decimal, zero-padded to four characters: 05.0, 28.0,
// 120.5, -1.5.
std::string time_text(float seconds);

// Whether a name may become a file name as it is: not empty, no "/" or
// "\", no NUL, not "." or "..", not starting with a dot.
bool plain_file_name(std::string_view name);
// A name for a log line: control characters (NUL among them) as "?".
std::string shown(std::string_view name);

// The rotation that looks along forward with up as up (the camera's local
// -z along forward); none for a zero or parallel pair.
engine::Quat look_along(engine::Vec3 forward, engine::Vec3 up);

// The camera transform of a sample: at t, looking down the normalised
// rotation's local +z with its local +y as up.
engine::Transform sample_transform(const Sample& s);

// The shots of every path in byte order of the names, samples in file
// order: a sample is taken when its time plus the single-precision epsilon
// reaches the threshold (first 0), which then becomes its time + 2. With
// `only` not empty, just the shots of those exact names. A path whose name
// is not a plain file name is left out with a warning.
std::vector<Shot> shots(const Paths& paths, const std::vector<std::string>& only);

// Every look crossed with every shot, looks outermost; with two looks or
// more a file name is "{look:02}-{shot}".
std::vector<Entry> plan(const std::vector<Shot>& shots, std::size_t looks);

// `&`, `<`, `>` and `"` as character references.
std::string escaped(std::string_view text);

// The gallery page: a figure per name, in order, each followed by a line
// feed, inside the grid.
std::string gallery_page(const std::vector<std::string>& names);

}  // namespace client::kit::demo
