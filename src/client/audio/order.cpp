/*
 * Keeps the system names in function-local tables and derives the pairwise run-before constraints
 * from them. Each table is built on its first call and lives until the program ends, so the
 * references handed out stay valid, and the views in an Order point at string literals. The plugin
 * matches these strings by their text, so a name changed here must change there too.
 */
#include "client/audio/order.h"

namespace client::audio::order {

const std::vector<std::string_view>& on_enter_in_game() {
    static const std::vector<std::string_view> names{
        "audio::cues::reset", "audio::battle::din_start", "audio::march::start",
        "audio::voices::reset", "audio::xp::start", "audio::ambience::start"};
    return names;
}

const std::vector<std::string_view>& every_state() {
    static const std::vector<std::string_view> names{"audio::effects", "audio::music::direct", "audio::music::mix",
                                                     "audio::found_chime", "audio::ears"};
    return names;
}

const std::vector<std::string_view>& in_game_chain() {
    static const std::vector<std::string_view> names{
        "audio::battle::measure", "audio::battle::battle",  "audio::battle::swell",  "audio::march::tramp",
        "audio::motion::hum",     "audio::motion::hush",    "audio::motion::steps",  "audio::voices::speak",
        "audio::xp::shimmer",     "audio::ambience::survey", "audio::ambience::mix", "audio::ambience::calls"};
    return names;
}

std::vector<Order> all_orders() {
    // The interface sounds see the selection, marks and refusals that the
    // click system made in the same frame.
    std::vector<Order> out{{"battle::orders::click", "audio::effects"}, {"audio::music::direct", "audio::music::mix"}};
    const auto& chain = in_game_chain();
    // Pairs each member with all later ones, not just its neighbour, so the rest keep their order
    // when a middle system is not registered. Twelve names give 12 * 11 / 2 = 66 pairs, 68 with
    // the two above.
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (std::size_t j = i + 1; j < chain.size(); ++j) out.push_back({chain[i], chain[j]});
    return out;
}

std::string qualified(std::string_view name) { return "client::" + std::string(name); }

}  // namespace client::audio::order
