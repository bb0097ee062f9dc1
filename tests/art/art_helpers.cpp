#include "art_helpers.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "data/load.h"

namespace art_test {

const data::model::GameData& game() {
    static const data::model::GameData gd = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        EXPECT_TRUE(loaded) << loaded.error().message();
        return loaded->data;
    }();
    return gd;
}

art::BuildOptions quick() {
    art::BuildOptions o;
    o.sounds = false;
    o.music = false;
    return o;
}

const art::Pack& pack() {
    static const art::Pack p = [] {
        auto built = art::build_pack(game(), quick());
        EXPECT_TRUE(built) << built.error();
        return built ? *built : art::Pack{};
    }();
    return p;
}

const std::string& file(const std::string& path) {
    static const std::string none;
    auto it = pack().files.find(path);
    EXPECT_NE(it, pack().files.end()) << path;
    return it == pack().files.end() ? none : it->second;
}

nlohmann::json strict(const std::string& text) {
    using nlohmann::json;
    std::vector<std::set<std::string>> keys;
    json::parser_callback_t cb = [&](int, json::parse_event_t ev, json& parsed) {
        if (ev == json::parse_event_t::object_start) keys.emplace_back();
        else if (ev == json::parse_event_t::object_end) keys.pop_back();
        else if (ev == json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::runtime_error("duplicate field " + parsed.get<std::string>());
        return true;
    };
    return json::parse(text, cb);
}

}  // namespace art_test
