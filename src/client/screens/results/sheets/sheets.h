// The overview, army and economy sheets of the results screen: what each
// cell, tile and line says (pure, below the builders' inputs) and the
// builders that spawn them once into their sheet holders.
//
//   sheets::overview(commands, holder, ink, art);
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/results/ink.h"
#include "client/screens/results/sheets/art.h"
#include "engine/commands.h"
#include "sim/state/shop.h"

namespace client::screens::results::sheets {

// --- what the sheets say
struct ResultCell {
    std::string text;
    ui::Color colour;
};
// The first rule that holds: the winner; fell at; the local seat left; else
// standing at the end (the match ended) or still fighting.
ResultCell result_cell(const Ink& ink, std::uint8_t seat);
// max(level, 1) of the seat's recorded level.
std::uint32_t shown_level(const Ink& ink, std::uint8_t seat);
// The line-up sorted by seat, equal seats in their order.
std::vector<protocol::game::SeatInfo> rows(const Ink& ink);
// The local seat's colour is blue; the others by seat modulo 4.
ui::Color seat_colour(std::uint8_t seat, std::uint8_t local);

struct Tile {
    std::string icon;
    std::string value;
    std::string label;
};
std::vector<Tile> army_tiles(const Ink& ink);
std::vector<Tile> economy_tiles(const Ink& ink);

struct Line {
    std::string label;
    std::string value;
};
// Every other seat in line-up order, then the neutral side.
std::vector<Line> rival_lines(const Ink& ink);
// The nine newest purchases, newest first.
std::vector<Line> upgrade_lines(const Ink& ink);
std::vector<Line> income_lines(const Ink& ink);

// The ten largest counts of raised kinds; equal counts by name.
std::vector<std::pair<std::string, std::uint32_t>> spawned_order(const Ink& ink);
// The unit definition's name, else the key.
std::string kind_name(const Ink& ink, const std::string& kind);
// The line's name in the game data, else the key with spaces for "_".
std::string upgrade_name(const Ink& ink, sim::state::Shop shop, const std::string& line);

// --- builders
void tile(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Art& art, const Tile& content);
// A framed column with its heading; returns the column, for its list.
engine::Entity column(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view title);
void line(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Line& content);
void spawned_list(engine::Commands& commands, engine::Entity parent, const Ink& ink, const Art& art);
void rivals(engine::Commands& commands, engine::Entity parent, const Ink& ink);
// A full-width heading row holding a section heading.
void heading_row(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view title);
// A muted text that says a list is empty.
void empty_note(engine::Commands& commands, engine::Entity parent, const Ink& ink, std::string_view text, float size);

void overview(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art);
void army(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art);
void economy(engine::Commands& commands, engine::Entity holder, const Ink& ink, const Art& art);

}  // namespace client::screens::results::sheets
