// Commands of any bytes fed to a running match, a few ticks' worth: each
// command is carried out or refused with a reason, and the match goes on.
//
// Input: up to `max_ticks` ticks, each a count byte (taken modulo 8) and that
// many seat commands in their binary form; the input ends where the bytes or
// a well-formed command end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bot_match.h"
#include "core/bin.h"
#include "sim/command.h"
#include "sim/game_match.h"

namespace {

constexpr int max_ticks = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sim::game_match::Match start = fuzz::bot_match();
    sim::game_match::Match match = start;
    core::bin::Reader r(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<sim::command::Commanded> commands;
    for (int tick = 0; tick < max_ticks && !r.at_end(); ++tick) {
        auto n = r.u8();
        if (!n) break;
        commands.clear();
        for (int i = 0; i < *n % 8; ++i) {
            auto c = sim::command::decode<sim::command::Commanded>(r);
            if (!c) break;
            commands.push_back(std::move(*c));
        }
        auto [next, events] = std::move(match).advance(commands);
        match = std::move(next);
    }
    return 0;
}
