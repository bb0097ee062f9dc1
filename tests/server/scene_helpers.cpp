/*
 * Supplies the content, kind table, heroes and matches for the server tests. The kind table and
 * hero list are built on first use and shared by reference, while each fresh_match call creates a
 * new match.
 */
#include "scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "default_content.h"

namespace server_test {

const data::model::GameData& default_data() { return sim_test::default_data(); }

const protocol::kinds::Kinds& default_kinds() {
    static const protocol::kinds::Kinds kinds = protocol::kinds::Kinds::of(default_data());
    return kinds;
}

const std::vector<std::string>& heroes() {
    static const std::vector<std::string> h = {"aldric", "brenna", "ilyra", "morvath"};
    return h;
}

sim::game_match::Match fresh_match(std::uint64_t seed) {
    auto m = sim::game_match::Match::create(default_data(), {heroes(), seed});
    if (!m) throw std::runtime_error(m.error().message());
    return *std::move(m);
}

const sim::state::Structure& structure_of(const sim::state::State& state, sim::state::StructureKind kind,
                                          std::uint8_t seat) {
    // The returned reference points into the given state, so it must not outlive that entry.
    for (const auto& [id, s] : state.structures)
        if (s.kind == kind && s.seat == seat) return s;
    throw std::runtime_error("no such structure");
}

sim::ids::UnitId place(sim::game_match::Match& match, std::uint8_t seat, const std::string& kind, sim::Vec2 at) {
    auto id = match.place_unit(sim::ids::Owner::of_seat(seat), kind, at);
    if (!id) {
        ADD_FAILURE() << id.error().message();
        // ADD_FAILURE does not stop the test, which runs on with a default id.
        return {};
    }
    return *id;
}

}  // namespace server_test
