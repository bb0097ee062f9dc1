// The plaza's solid stones as circular obstacles of the game data: the
// model sizes of the asset pack give each stone its footprint, the plaza
// gives the stones, and the decor tool writes the list as the game data's
// decor section, which the simulation turns into blocked cells.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "core/result.h"
#include "sim/vec2.h"
#include "data/model/world/map.h"

namespace data::model {
struct GameData;
}

namespace client::battle::solid {

// The entries of the asset pack's model sizes file (moba/models.json): name
// to its bounding size (x, height, z) when given. With `size_required` an
// entry without one is an error; a name given twice, a size that is not
// three numbers or a value of the wrong kind always is, naming its line and
// column.
core::Result<std::map<std::string, std::optional<std::array<float, 3>>>, std::string> read_sizes(
    std::string_view text, bool size_required);

struct Footprints {
    // Model name to (half footprint, height) in metres.
    std::map<std::string, std::pair<float, float>> sizes;

    // The sizes file under the art folder, or why it cannot be read.
    static core::Result<Footprints, std::string> read(const std::filesystem::path& art_folder);
    static core::Result<Footprints, std::string> parse(std::string_view text);

    // The footprint radius of a plaza piece at `scale` that counts as solid
    // (a stone name, known, at least 0.55 m tall), else nothing.
    std::optional<float> stone(std::string_view name, float scale) const;
};

using Obstacle = data::model::world::Circle;

// The solid plaza stones more than 6 m from the centre, in match
// coordinates, merged when within 0.6 m, sorted by x then y, rounded to
// two decimals.
std::vector<Obstacle> obstacles(const data::model::GameData& game, const Footprints& footprints);
// The same over any pieces in the unturned view of `centre`.
std::vector<Obstacle> obstacles_of(std::span<const basekit::Piece> pieces, sim::Vec2 centre,
                                   const Footprints& footprints);

// The decor section's text; `command` (how the tool was run) goes into the
// header, every control character of it written as a space.
std::string decor_toml(const std::vector<Obstacle>& obstacles, std::string_view command);

}  // namespace client::battle::solid
