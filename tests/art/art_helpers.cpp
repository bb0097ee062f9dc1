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
