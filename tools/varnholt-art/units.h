// Unit figures: one low-poly figure per model class, a faction's palette and
// accents on it, a rigid skin, the five clips and the side file; and the
// team-colour textures that share one UV layout across every figure.
#pragma once

#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "pack.h"
#include "scene.h"

namespace art {

enum class Body { Figure, Dragon, Golem };

struct FigureSpec {
    data::model::unit::ModelClass cls = data::model::unit::ModelClass::LightInfantry;
    std::string faction;
    float scale = 1.0f;
    Body body = Body::Figure;
};

struct Figure {
    Scene scene;
    float walk_mps = 0;
    float run_mps = 0;
    float attack_impact = 0;
};

Figure build_figure(const FigureSpec& spec);
// The side file's JSON text.
std::string side_file(const Figure& f);

// One requested model: its name and the figure it gets.
struct UnitRequest {
    std::string model;
    FigureSpec spec;
};
// The models the game data asks for, first request of a name first; names
// that are not safe file names are left out with a warning.
std::vector<UnitRequest> unit_requests(const data::model::GameData& gd, std::vector<std::string>& warnings);

inline constexpr const char* colour_names[6] = {"red", "green", "purple", "tan", "blue", "white"};

// Adds units/<model>.glb and .json for every request, and the team textures
// of every faction that a request or the factions section names.
void add_units(Pack& pack, const data::model::GameData& gd);

}  // namespace art
