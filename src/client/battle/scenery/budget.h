// The share of the battle's view the asset-pack battlefield's props and
// pieces may take. The renderer writes a whole view's draws at once into a
// command stream that holds about 4000 mesh parts and holds only so many
// driver objects at once; the ground, water, units, buildings and effects
// need their share. The scenery is thinned to a budget of mesh parts: the
// pieces that are not vegetation first (walls, fires, lamps, camp and
// plaza pieces), then the forest and the other vegetation, each group taken
// in a scattered order so that a cut thins it evenly over the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::battle::scenery {

// The most mesh parts the scenery's props and pieces put into the view:
// half the stream, as the plain battlefield's dressing takes.
inline constexpr std::size_t part_budget = 2000;

// The mesh parts a binary glTF spawns as a prop: one per primitive of the
// mesh of each node; nullopt for bytes that are not a readable binary glTF.
std::optional<std::size_t> glb_parts(std::span<const std::uint8_t> bytes);

// The parts of the pack's models by name (moba/models/NAME.glb under the
// art folder), each file read once. A model whose file cannot be read
// counts one part: the kit draws it with a stand-in or not at all.
class PartCounts {
public:
    explicit PartCounts(std::filesystem::path root) : root_(std::move(root)) {}
    std::size_t operator()(const std::string& model);

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, std::size_t> known_;
};

// What the budget keeps.
struct Selection {
    std::vector<bool> kept;  // by item
    std::size_t parts = 0;   // of those kept
    std::size_t left_out = 0;
};

// Which items fit in `budget` parts: the items marked `first` before the
// others, each group in a fixed scattered order of its indices; an item
// that would not fit is left out and the next is tried. `first` may be
// shorter than `parts` (the missing marks are false).
Selection within_budget(std::span<const std::size_t> parts, const std::vector<bool>& first, std::size_t budget);

}  // namespace client::battle::scenery
