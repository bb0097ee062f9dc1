#include "protocol/game_json.h"

#include "protocol/json/read.h"
#include "protocol/json/write.h"

namespace protocol::game {

namespace {

constexpr std::string_view expected = "a seat: an object or an array of 4 values";

json::Read<std::optional<std::string>> hero_of(const json::Value* v) {
    if (!v || v->kind == json::Value::Kind::null) return std::optional<std::string>{};
    auto h = json::as_string(*v);
    if (!h) return core::unexpected(std::move(h.error()));
    return std::optional<std::string>(std::move(*h));
}

}  // namespace

json::Read<SeatInfo> read_seat_info(const json::Value& v) {
    SeatInfo s;
    if (v.kind == json::Value::Kind::array) {
        if (v.items.size() != 4)
            return core::unexpected(
                json::invalid_value("an array of " + std::to_string(v.items.size()) + " values", v.pos, expected));
        auto seat = json::as_u8(v.items[0]);
        if (!seat) return core::unexpected(std::move(seat.error()));
        auto name = json::as_string(v.items[1]);
        if (!name) return core::unexpected(std::move(name.error()));
        auto hero = hero_of(&v.items[2]);
        if (!hero) return core::unexpected(std::move(hero.error()));
        auto bot = json::as_bool(v.items[3]);
        if (!bot) return core::unexpected(std::move(bot.error()));
        return SeatInfo{*seat, std::move(*name), std::move(*hero), *bot};
    }
    auto f = json::Fields::of(v, {"seat", "name", "hero", "bot"}, expected);
    if (!f) return core::unexpected(std::move(f.error()));
    auto seat = f->required("seat", json::as_u8);
    if (!seat) return core::unexpected(std::move(seat.error()));
    auto name = f->required("name", json::as_string);
    if (!name) return core::unexpected(std::move(name.error()));
    auto hero = hero_of(f->get("hero"));
    if (!hero) return core::unexpected(std::move(hero.error()));
    auto bot = f->required("bot", json::as_bool);
    if (!bot) return core::unexpected(std::move(bot.error()));
    return SeatInfo{*seat, std::move(*name), std::move(*hero), *bot};
}

void append_seat_info(std::string& out, const SeatInfo& s) {
    out += "{";
    json::append_key(out, "seat");
    json::append_u64(out, s.seat);
    out += ",";
    json::append_key(out, "name");
    json::append_string(out, s.name);
    out += ",";
    json::append_key(out, "hero");
    if (s.hero) json::append_string(out, *s.hero);
    else out += "null";
    out += ",";
    json::append_key(out, "bot");
    json::append_bool(out, s.bot);
    out += "}";
}

}  // namespace protocol::game
