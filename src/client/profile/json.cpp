// The profile file's text form, both ways.
#include <array>
#include <string_view>

#include "client/profile/profile.h"
#include "core/numtext.h"
#include "data/json/reader.h"

namespace client::profile {

namespace {

constexpr std::array<std::string_view, 2> health_bar_names{"always", "selected"};

// In the order they are written.
constexpr std::array<data::json::Key, 14> keys{{{"player", false},
                                                 {"volume", true},
                                                 {"resolution", true},
                                                 {"quality", false},
                                                 {"fullscreen_match", false},
                                                 {"music_volume", false},
                                                 {"effects_volume", false},
                                                 {"voices_volume", false},
                                                 {"ambience_volume", false},
                                                 {"keys", false},
                                                 {"xp_numbers", false},
                                                 {"health_bars", false},
                                                 {"emblem", false},
                                                 {"bot_fill_s", false}}};

bool optional_text(data::json::Reader& r, std::optional<std::string>& out) {
    if (r.null()) {
        out.reset();
        return true;
    }
    std::string t;
    if (!r.text(t)) return false;
    out = std::move(t);
    return true;
}

bool resolution(data::json::Reader& r, std::array<std::uint32_t, 2>& out) {
    std::size_t count = 0;
    const bool ok = r.list([&] {
        if (count == out.size())
            return r.fail("invalid length " + std::to_string(count + 1) + ", expected an array of length 2", r.offset());
        return r.u32(out[count++]);
    });
    if (!ok) return false;
    if (count < out.size())
        return r.fail("invalid length " + std::to_string(count) + ", expected an array of length 2", r.offset());
    return true;
}

bool field(data::json::Reader& r, Profile& p, std::size_t f) {
    switch (f) {
    case 0: return optional_text(r, p.player);
    case 1: return r.f32(p.volume);
    case 2: return resolution(r, p.resolution);
    case 3: {
        std::size_t q = 0;
        if (!r.variant(q, render::quality_names)) return false;
        p.quality = static_cast<render::Quality>(q);
        return true;
    }
    case 4: return r.boolean(p.fullscreen_match);
    case 5: return r.f32(p.music_volume);
    case 6: return r.f32(p.effects_volume);
    case 7: return r.f32(p.voices_volume);
    case 8: return r.f32(p.ambience_volume);
    case 9:
        return r.map([&](const std::string& action) {
            std::string label;
            if (!r.text(label)) return false;
            p.keys.insert_or_assign(action, std::move(label));
            return true;
        });
    case 10: return r.boolean(p.xp_numbers);
    case 11: {
        std::size_t h = 0;
        if (!r.variant(h, health_bar_names)) return false;
        p.health_bars = static_cast<HealthBars>(h);
        return true;
    }
    case 12: return optional_text(r, p.emblem);
    default: {
        if (r.null()) {
            p.bot_fill_s.reset();
            return true;
        }
        std::uint32_t s = 0;
        if (!r.u32(s)) return false;
        p.bot_fill_s = s;
        return true;
    }
    }
}

void line(std::string& out, std::string_view key, const std::string& value, bool last = false) {
    out += "  ";
    data::json::append_string(out, key);
    out += ": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string text_or_null(const std::optional<std::string>& t) {
    if (!t) return "null";
    std::string out;
    data::json::append_string(out, *t);
    return out;
}

std::string json_text(std::string_view t) {
    std::string out;
    data::json::append_string(out, t);
    return out;
}

std::string boolean(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string to_json(const Profile& p) {
    std::string out = "{\n";
    line(out, "player", text_or_null(p.player));
    line(out, "volume", core::numtext::json_f32(p.volume));
    line(out, "resolution",
         "[\n    " + std::to_string(p.resolution[0]) + ",\n    " + std::to_string(p.resolution[1]) + "\n  ]");
    line(out, "quality", json_text(render::name(p.quality)));
    line(out, "fullscreen_match", boolean(p.fullscreen_match));
    line(out, "music_volume", core::numtext::json_f32(p.music_volume));
    line(out, "effects_volume", core::numtext::json_f32(p.effects_volume));
    line(out, "voices_volume", core::numtext::json_f32(p.voices_volume));
    line(out, "ambience_volume", core::numtext::json_f32(p.ambience_volume));
    if (p.keys.empty()) {
        line(out, "keys", "{}");
    } else {
        // std::map orders its keys by bytes, as the file wants them.
        std::string body = "{\n";
        std::size_t n = 0;
        for (const auto& [action, label] : p.keys) {
            body += "    " + json_text(action) + ": " + json_text(label);
            body += ++n < p.keys.size() ? ",\n" : "\n";
        }
        line(out, "keys", body + "  }");
    }
    line(out, "xp_numbers", boolean(p.xp_numbers));
    line(out, "health_bars", json_text(health_bar_names[static_cast<std::size_t>(p.health_bars)]));
    line(out, "emblem", text_or_null(p.emblem));
    line(out, "bot_fill_s", p.bot_fill_s ? std::to_string(*p.bot_fill_s) : "null", true);
    out += "}";
    return out;
}

core::Result<Profile, std::string> from_json(std::string_view text) {
    data::json::Reader r(text);
    Profile p;
    if (!r.object("struct Profile", keys, [&](std::size_t f) { return field(r, p, f); }) || !r.end())
        return core::unexpected(r.error());
    return p;
}

}  // namespace client::profile
