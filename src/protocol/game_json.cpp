/*
 * Converts a seat record between JSON and SeatInfo. The reader takes an array by position and
 * hands every other kind of value to the object reader; both branches share hero_of for the
 * optional hero and stop at the first error, passing it up. The writer emits only the object form.
 */
#include "protocol/game_json.h"

#include "data/json/read.h"
#include "data/json/write.h"

namespace protocol::game {

namespace {

constexpr std::string_view expected = "a seat: an object or an array of 4 values";

// A null pointer stands for a missing key, so a missing key and a JSON null both end as a
// successful read of an empty optional; any other value must be a string.
data::json::Read<std::optional<std::string>> hero_of(const data::json::Value* v) {
    if (!v || v->kind == data::json::Value::Kind::null) return std::optional<std::string>{};
    auto h = data::json::as_string(*v);
    if (!h) return core::unexpected(std::move(h.error()));
    return std::optional<std::string>(std::move(*h));
}

}  // namespace

data::json::Read<SeatInfo> read_seat_info(const data::json::Value& v) {
    SeatInfo s;
    if (v.kind == data::json::Value::Kind::array) {
        // Checked before any element is indexed, so items[0] to items[3] exist below. An array
        // cannot leave the hero out: without one, its third value must be null.
        if (v.items.size() != 4)
            return core::unexpected(
                data::json::invalid_value("an array of " + std::to_string(v.items.size()) + " values", v.pos, expected));
        auto seat = data::json::as_u8(v.items[0]);
        if (!seat) return core::unexpected(std::move(seat.error()));
        auto name = data::json::as_string(v.items[1]);
        if (!name) return core::unexpected(std::move(name.error()));
        auto hero = hero_of(&v.items[2]);
        if (!hero) return core::unexpected(std::move(hero.error()));
        auto bot = data::json::as_bool(v.items[3]);
        if (!bot) return core::unexpected(std::move(bot.error()));
        return SeatInfo{*seat, std::move(*name), std::move(*hero), *bot};
    }
    auto f = data::json::Fields::of(v, {"seat", "name", "hero", "bot"}, expected);
    if (!f) return core::unexpected(std::move(f.error()));
    auto seat = f->required("seat", data::json::as_u8);
    if (!seat) return core::unexpected(std::move(seat.error()));
    auto name = f->required("name", data::json::as_string);
    if (!name) return core::unexpected(std::move(name.error()));
    // Fetched with get rather than required, so that a missing key reaches hero_of instead of
    // failing here.
    auto hero = hero_of(f->get("hero"));
    if (!hero) return core::unexpected(std::move(hero.error()));
    auto bot = f->required("bot", data::json::as_bool);
    if (!bot) return core::unexpected(std::move(bot.error()));
    return SeatInfo{*seat, std::move(*name), std::move(*hero), *bot};
}

// Appends to whatever out already holds, so a caller can build a larger text around the seat.
void append_seat_info(std::string& out, const SeatInfo& s) {
    out += "{";
    data::json::append_key(out, "seat");
    data::json::append_u64(out, s.seat);
    out += ",";
    data::json::append_key(out, "name");
    data::json::append_string(out, s.name);
    out += ",";
    data::json::append_key(out, "hero");
    if (s.hero) data::json::append_string(out, *s.hero);
    else out += "null";
    out += ",";
    data::json::append_key(out, "bot");
    data::json::append_bool(out, s.bot);
    out += "}";
}

}  // namespace protocol::game
