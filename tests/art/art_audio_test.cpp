// The audio folder as the client's catalog, loops and music director read
// it, decoded with libsndfile, the client's decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art_helpers.h"
#include "audio_file.h"
#include "music.h"
#include "sounds.h"

namespace {

using art_test::game;
using nlohmann::json;

// Built on the first call and shared by the tests after it, so a failure to build is reported in
// whichever test asks first.
const art::Pack& sounds() {
    static const art::Pack p = [] {
        art::Pack pack;
        auto r = art::add_sounds(pack, game());
        EXPECT_TRUE(r) << r.error();
        return pack;
    }();
    return p;
}

// Uses EXPECT because ASSERT needs a function returning void. A missing or undecodable file gives
// an empty result, so the caller's own checks run on and fail as well.
art::audio::Decoded decoded(const art::Pack& pack, const std::string& path) {
    auto it = pack.files.find(path);
    EXPECT_NE(it, pack.files.end()) << path;
    if (it == pack.files.end()) return {};
    auto d = art::audio::decode(it->second);
    EXPECT_TRUE(d) << path;
    return d ? *d : art::audio::Decoded{};
}

// 10^(-1/20): the highest sample magnitude allowed, as a fraction of full scale.
constexpr float minus_one_db = 0.891251f;

TEST(ArtSounds, EveryNameTheCatalogProbesHasFilesThatDecode) {
    // What the catalog probes: numbered variants or one file per built-in
    // name, a sound per power, two takes of each voice line.
    std::map<std::string, int> want;  // path -> channels
    for (const std::string& name : art::builtin_sound_names()) {
        if (art::has_variants(name))
            for (int v = 0; v < 3; ++v) want["audio/" + name + "_" + std::to_string(v) + ".mp3"] = 1;
        else
            want["audio/" + name + ".mp3"] = 1;
    }
    // Pins the size of the list, so adding or removing a built-in name means changing this number
    // too.
    EXPECT_EQ(art::builtin_sound_names().size(), 104u);
    for (const char* n : {"melee_claw", "launch_orb", "impact_stone", "death_dragon", "struct_wood_hack", "step", "sword", "hit", "arrow", "bolt"})
        EXPECT_TRUE(want.contains(std::string("audio/") + n + "_2.mp3")) << n;
    // Powers and factions come from the game data, so a new one there demands its sounds here
    // without a change to the test.
    for (const auto& [key, power] : game().powers) want["audio/power_" + key + ".mp3"] = 1;
    std::vector<std::string> sets;
    for (const auto& [key, faction] : game().factions) sets.push_back(key);
    sets.emplace_back("stone");
    // Five lines of two takes: ten files for each set.
    for (const std::string& set : sets)
        for (const char* line : {"select", "move", "attack", "annoyed", "repair"})
            for (int v = 0; v < 2; ++v) want["audio/voice_" + set + "_" + line + "_" + std::to_string(v) + ".mp3"] = 1;
    for (const char* loop : {"din", "march", "travel_crystal", "xp_grind"}) want[std::string("audio/") + loop + ".wav"] = 1;
    // The beds are stereo, while everything else in the map is mono.
    for (const char* bed : {"amb_forest", "amb_water", "amb_fire", "amb_crystal", "amb_night", "amb_wind"}) want[std::string("audio/") + bed + ".wav"] = 2;
    EXPECT_FALSE(sounds().files.contains("audio/xp_shimmer.wav"));
    // With equal counts, and each wanted path looked up below, the pack can hold no file that
    // isn't wanted.
    EXPECT_EQ(sounds().files.size(), want.size());

    for (const auto& [path, channels] : want) {
        auto d = decoded(sounds(), path);
        EXPECT_EQ(d.rate, 44100) << path;
        EXPECT_EQ(d.channels, channels) << path;
        float peak = 0;
        double sum = 0;
        // Samples are interleaved, so peak and sum run over both channels of a stereo file
        // together.
        for (float v : d.samples) {
            peak = std::max(peak, std::fabs(v));
            sum += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, minus_one_db) << path;
        // Without the guard an empty file would divide 0 by 0; as 0 it simply fails the next
        // check.
        double rms = d.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(d.samples.size()));
        EXPECT_GT(rms, 0.003) << path << " is (nearly) silent";
    }
    // Variants of one name are different takes.
    for (const std::string& name : art::builtin_sound_names())
        if (art::has_variants(name)) {
            // Compares the encoded bytes, not the decoded sound. at() throws when a variant is
            // missing, which also fails the test.
            const auto& f = sounds().files;
            EXPECT_NE(f.at("audio/" + name + "_0.mp3"), f.at("audio/" + name + "_1.mp3")) << name;
            EXPECT_NE(f.at("audio/" + name + "_1.mp3"), f.at("audio/" + name + "_2.mp3")) << name;
        }
    EXPECT_NE(sounds().files.at("audio/voice_stone_move_0.mp3"), sounds().files.at("audio/voice_stone_move_1.mp3"));
}

// A loop wraps without a click when the step from its last sample to its
// first is no larger than the steps the signal usually takes.
TEST(ArtSounds, LoopsAndBedsWrapWithoutAClick) {
    for (const char* name : {"din", "march", "travel_crystal", "xp_grind", "amb_forest", "amb_water", "amb_fire", "amb_crystal", "amb_night", "amb_wind"}) {
        std::string path = std::string("audio/") + name + ".wav";
        auto d = decoded(sounds(), path);
        auto ch = static_cast<std::size_t>(d.channels);
        std::size_t n = d.frames();
        // Fatal, because the code below indexes the first and last frames and needs a list of
        // steps that isn't empty.
        ASSERT_GT(n, 44100u) << path;
        for (std::size_t c = 0; c < ch; ++c) {
            std::vector<float> steps;
            // Sample i of channel c is at i * ch + c, so a step compares the same channel in
            // neighbouring frames and never left with right.
            for (std::size_t i = 0; i + 1 < n; ++i) steps.push_back(std::fabs(d.samples[(i + 1) * ch + c] - d.samples[i * ch + c]));
            std::sort(steps.begin(), steps.end());
            // The 99.9th percentile rather than the maximum, so a few sharp transients can't
            // excuse a bad seam. Of 44100 sorted steps this picks index 44055, with 44 above it.
            float usual = steps[steps.size() * 999 / 1000];
            // From the last frame back to the first, the step heard when the loop restarts.
            float wrap = std::fabs(d.samples[c] - d.samples[(n - 1) * ch + c]);
            EXPECT_LE(wrap, usual) << path << " channel " << c;
        }
    }
}

TEST(ArtMusic, TheIndexMatchesTheDecodedTracksAndTheFallbacksPlay) {
    art::Pack pack;
    auto r = art::add_music(pack);
    ASSERT_TRUE(r) << r.error();
    json index = art_test::strict(pack.files.at("audio/music/tracks.json"));
    ASSERT_EQ(index.size(), 1u);
    const json& tracks = index.at("tracks");
    std::set<std::string> names;
    for (const auto& [name, e] : tracks.items()) names.insert(name);
    // Comparing whole sets catches a track too many as well as one missing.
    EXPECT_EQ(names, (std::set<std::string>{"theme", "prelude", "adventure", "flow", "groves", "darkness", "obscurium", "clash",
                                            "storm", "departure", "hurry", "triumph", "throne", "lament"}));
    for (const auto& [name, e] : tracks.items()) {
        // Exactly four fields: with the lookups on the next line, an extra or misspelt key fails.
        ASSERT_EQ(e.size(), 4u) << name;
        // Types are checked before get(), which would throw on a mismatch and end the test without
        // naming the track.
        ASSERT_TRUE(e.at("file").is_string() && e.at("length_s").is_number() && e.at("bar_s").is_number() && e.at("looped").is_boolean()) << name;
        auto length = e.at("length_s").get<float>(), bar = e.at("bar_s").get<float>();
        EXPECT_TRUE(std::isfinite(length) && length > 0) << name;
        EXPECT_TRUE(std::isfinite(bar) && bar >= 0) << name;
        EXPECT_TRUE(e.at("looped").get<bool>()) << name;
        // The index gives paths relative to audio/, so the prefix is put back for the lookup in
        // the pack.
        std::string file = e.at("file").get<std::string>();
        EXPECT_EQ(file, "music/" + name + ".mp3");
        auto d = decoded(pack, "audio/" + file);
        ASSERT_EQ(d.rate, 44100) << name;
        EXPECT_EQ(d.channels, 2) << name;
        float peak = 0;
        for (float v : d.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, minus_one_db) << name;
        // A floor as well as a ceiling: a track that decodes to near silence would pass the peak
        // limit alone.
        EXPECT_GT(peak, 0.1f) << name;
        // Frames, not samples: counting both channels would double the length.
        double decoded_s = static_cast<double>(d.frames()) / d.rate;
        EXPECT_NEAR(length, decoded_s, 0.001) << name;
        double bars = length / bar;
        EXPECT_GE(std::lround(bars), 16) << name;
        EXPECT_LE(std::lround(bars), 32) << name;
        // The error is measured in seconds, not in bars. A track of 48 s with bars of 2 s has 24
        // and passes; at 48.5 s it has 24.25, which is 0.5 s off the nearest whole bar.
        EXPECT_NEAR(bars * bar, std::round(bars) * bar, 0.001) << name << " is not whole bars";
    }
    for (const char* path : {"audio/music_menu.ogg", "audio/music_battle.ogg"}) {
        const std::string& bytes = pack.files.at(path);
        // Each Ogg page starts with these four bytes, so this checks the container itself and not
        // just the file's extension.
        EXPECT_EQ(bytes.substr(0, 4), "OggS") << path;
        auto d = decoded(pack, path);
        EXPECT_EQ(d.rate, 44100) << path;
        EXPECT_EQ(d.channels, 2) << path;
        // More than ten seconds at 44100 frames a second.
        EXPECT_GT(d.frames(), 44100u * 10) << path;
    }
}

}  // namespace
