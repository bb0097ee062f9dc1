// The asset-pack folder's models: every kit model the battlefield, camps,
// walls, towers and effects place, with the pack's material table and its
// list of model sizes.
#pragma once

#include <string>
#include <vector>

#include "pack.h"
#include "rng.h"
#include "scene.h"

namespace art {

// Every kit model name, in a fixed order.
std::vector<std::string> kit_names();
// The kit model of that name; its primitives name entries of materials.json.
Scene build_kit_model(const std::string& name);
// materials.json's text.
std::string kit_materials();
// Adds moba/models/*.glb, moba/models.json and moba/materials.json.
void add_kit(Pack& pack);

// Shared by the kit and the art-library props: a shape maker with the
// model's own random stream.
struct Maker {
    Scene s;
    Pcg32 rng;
    explicit Maker(const std::string& path) : rng(Pcg32::for_path(path)) { s.add_node("root"); }
    Prim& prim(const std::string& material, int node = 0);
    int node(const std::string& name, Vec3 at, int parent = 0);
    // A lumpy ball (rocks, bushes, boulders).
    void lump(const std::string& material, Vec3 c, Vec3 r, float rough, int node = 0);
};

}  // namespace art
