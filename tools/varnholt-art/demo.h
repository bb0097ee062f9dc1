// The asset pack's demo scene: a small glade of the pack's own kit models
// on the pack's terrain ("moba/demo1.json") and the camera paths that fly
// round it ("moba/cameras.json"), both the same bytes on every run.
#pragma once

#include <string>

#include "pack.h"

namespace art {

// The glade's centre on the terrain (x, z), metres.
inline constexpr float glade_x = -110.0f, glade_z = 110.0f;

// demo1.json's and cameras.json's text; heights are sampled from the
// pack's terrain grid when it has one, else the ground is at 0.
std::string demo_scene(const Pack& pack);
std::string demo_cameras(const Pack& pack);
// Adds both files (after the kit and the terrain).
void add_demo(Pack& pack);

}  // namespace art
