// The forest banks' cycle and the breathing of the water mists, pure and
// through the systems on a windowless app.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "client/battle/fogbanks/cycle.h"

namespace {

namespace fogbanks = client::battle::fogbanks;
using engine::Vec3;
using fogbanks::Phase;

const std::vector<Vec3> five_sites{{10, 1, 10}, {-40, 2, 30}, {60, 0.5f, -20}, {-70, 1.5f, -60}, {0, 3, 80}};

struct Banks {
    std::vector<fogbanks::Bank> banks;
    std::vector<Vec3> at;
    std::uint64_t seed = fogbanks::battle_seed;
    std::vector<std::string> ends;  // every phase end: time, bank, new phase, span, site
    std::size_t feeds = 0;

    explicit Banks(std::size_t n = 4) {
        for (std::size_t i = 0; i < n; ++i) banks.push_back(fogbanks::resting(seed));
        at.assign(n, {});
    }
    void frame(const std::vector<Vec3>& forest, float now) {
        std::vector<std::size_t> used;
        for (const auto& b : banks)
            if (b.spot) used.push_back(*b.spot);
        for (std::size_t i = 0; i < banks.size(); ++i) {
            auto& b = banks[i];
            feeds += fogbanks::turn(b, used, forest, seed, now, at[i]).has_value();
            if (b.since == now)
                ends.push_back(fmt::format("{:.1f} {} {} {:.3f} {}", now, i, fogbanks::name(b.phase), b.span,
                                           b.spot ? static_cast<int>(*b.spot) : -1));
        }
    }
};

// With the battle's seed, ten minutes of frames at 10 a second give this
// sequence of phases, spans and sites, on every client.
TEST(FogCycle, TenMinutesWithTheFixedSeedFollowTheGoldenSequence) {
    Banks r;
    std::vector<float> spans;
    for (const auto& b : r.banks) spans.push_back(b.span);
    for (int f = 0; f <= 6000; ++f) {
        r.frame(five_sites, static_cast<float>(f) * 0.1f);
        // Never two banks on one site.
        for (std::size_t i = 0; i < r.banks.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (r.banks[i].spot && r.banks[j].spot) {
                    ASSERT_NE(*r.banks[i].spot, *r.banks[j].spot) << f;
                }
    }
    // The four spawned rests first (their spans are the first four draws).
    const std::vector<std::string> golden{
        "0.0 0 Rest 21.782 -1",
        "0.0 1 Rest 36.360 -1",
        "0.0 2 Rest 10.531 -1",
        "0.0 3 Rest 32.281 -1",
        "10.6 2 Rise 26.810 4",
        "21.8 0 Rise 39.922 3",
        "32.3 3 Rise 37.295 0",
        "36.4 1 Rise 28.155 2",
        "37.5 2 Hold 119.608 4",
        "61.8 0 Hold 165.485 3",
        "64.6 1 Hold 110.000 2",
        "69.6 3 Hold 125.960 0",
        "157.2 2 Fall 31.901 4",
        "174.7 1 Fall 36.536 2",
        "189.2 2 Rest 30.590 -1",
        "195.6 3 Fall 28.222 0",
        "211.3 1 Rest 35.008 -1",
        "219.8 2 Rise 28.522 2",
        "223.9 3 Rest 81.678 -1",
        "227.3 0 Fall 30.383 3",
        "246.4 1 Rise 36.737 4",
        "248.4 2 Hold 133.150 2",
        "257.7 0 Rest 62.806 -1",
        "283.2 1 Hold 101.885 4",
        "305.6 3 Rise 25.701 1",
        "320.6 0 Rise 33.534 0",
        "331.4 3 Hold 128.976 1",
        "354.2 0 Hold 172.506 0",
        "381.6 2 Fall 37.499 2",
        "385.1 1 Fall 28.083 4",
        "413.2 1 Rest 56.253 -1",
        "419.1 2 Rest 67.687 -1",
        "460.4 3 Fall 33.252 1",
        "469.5 1 Rise 39.283 2",
        "486.8 2 Rise 34.232 4",
        "493.7 3 Rest 89.377 -1",
        "508.8 1 Hold 146.648 2",
        "521.1 2 Hold 136.121 4",
        "526.8 0 Fall 38.666 0",
        "565.5 0 Rest 54.085 -1",
        "583.1 3 Rise 26.893 0",
    };
    std::string got;
    for (float s : spans) got += fmt::format("{:.3f} ", s);
    got += "\n";
    for (const auto& e : r.ends) got += "        \"" + e + "\",\n";
    EXPECT_EQ(r.ends, golden) << got;
}

// The first hand-over comes in the first frame, from fed -1, and it is a
// resting bank's: density 0, which switches its spawners off.
TEST(FogCycle, TheFirstHandOverComesInTheFirstFrame) {
    std::uint64_t seed = fogbanks::battle_seed;
    fogbanks::Bank b = fogbanks::resting(seed);
    EXPECT_GE(b.span, 8.0f);
    EXPECT_LT(b.span, 40.0f);
    std::vector<std::size_t> used;
    Vec3 at{};
    const auto first = fogbanks::turn(b, used, five_sites, seed, 0.016f, at);
    ASSERT_TRUE(first.has_value());
    EXPECT_FLOAT_EQ(first->density, 0);
    EXPECT_FALSE(first->set_radius);
    EXPECT_FLOAT_EQ(b.fed, 0);
    // Nothing moves while it rests.
    EXPECT_FALSE(fogbanks::turn(b, used, five_sites, seed, 0.032f, at).has_value());
    // On a clock already past its rest it rises at once, with a radius.
    const auto rise = fogbanks::turn(b, used, five_sites, seed, 100, at);
    ASSERT_TRUE(rise.has_value());
    EXPECT_TRUE(rise->set_radius);
    EXPECT_GE(rise->radius, 6.0f);
    EXPECT_LT(rise->radius, 13.0f);
    EXPECT_EQ(b.phase, Phase::Rise);
    ASSERT_TRUE(b.spot.has_value());
    EXPECT_EQ(at, five_sites[*b.spot]);
    EXPECT_EQ(used, std::vector<std::size_t>{*b.spot});
}

// With two sites and four banks, two keep resting, each retrying every 25
// to 40 s, and rise once a site is freed.
TEST(FogCycle, FewerSitesThanBanksLeaveSomeRestingAndRetrying) {
    const std::vector<Vec3> two{five_sites[0], five_sites[1]};
    Banks r;
    std::size_t most_up = 0, retries = 0;
    std::vector<bool> rose(4, false);
    for (int f = 0; f <= 12000; ++f) {
        const std::size_t before = r.ends.size();
        r.frame(two, static_cast<float>(f) * 0.1f);
        std::size_t up = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            up += r.banks[i].phase != Phase::Rest;
            rose[i] = rose[i] || r.banks[i].phase == Phase::Rise;
        }
        most_up = std::max(most_up, up);
        for (std::size_t k = before; k < r.ends.size(); ++k)
            if (r.ends[k].find(" Rest ") != std::string::npos && r.ends[k].ends_with(" -1")) ++retries;
    }
    EXPECT_EQ(most_up, 2u);
    EXPECT_GT(retries, 4u);
    // Over twenty minutes every bank has had its turn.
    EXPECT_EQ(std::count(rose.begin(), rose.end(), true), 4);
}

TEST(FogCycle, WaterMistsBreatheBetweenAThirdAndFull) {
    for (float now = 0; now < 46; now += 0.5f) {
        const float d = fogbanks::breath(2.7f, now);
        EXPECT_GE(d, 0.3f - 1e-6f);
        EXPECT_LE(d, 1.0f + 1e-6f);
        EXPECT_NEAR(fogbanks::breath(2.7f, now + 23), d, 1e-4);
    }
    EXPECT_NEAR(fogbanks::breath(0, 23.0f / 4), 1.0f, 1e-5);
}

// Through the systems: the banks' puffs get the tint times the density and
// the radius on rising; spawners switch only on change; idle frames write
// nothing.
TEST(FogCycle, TheSystemsFeedThePuffsOnlyOnChange) {
    namespace rp = ::render::particles;
    engine::App app;
    engine::ManualSource clock;
    app.insert_resource(engine::Time(clock.source()));
    fogbanks::FogSites sites = fogbanks::FogSites::fresh();
    sites.forest = five_sites;
    sites.surveyed = true;
    app.insert_resource(sites);
    app.add_systems(engine::Update, ENGINE_SYSTEM(fogbanks::cycle));
    app.add_systems(engine::Update, ENGINE_SYSTEM(fogbanks::breathe));
    auto& w = app.world();
    std::uint64_t seed = fogbanks::battle_seed;
    fogbanks::Bank bank = fogbanks::resting(seed);
    w.resource_mut<fogbanks::FogSites>()->seed = seed;
    const engine::Entity b = w.spawn(bank, engine::Transform{});
    const engine::Entity cloud =
        w.spawn(fogbanks::Puff{fogbanks::bank_cloud}, rp::EffectProperties{}, rp::SpawnerState{}, engine::Transform{});
    const engine::Entity stray = w.spawn(rp::EffectProperties{}, rp::SpawnerState{});
    w.set_parent(cloud, b);
    w.set_parent(stray, b);
    const engine::Entity mist = w.spawn(fogbanks::WaterMist{0, -1}, engine::Transform{});
    const engine::Entity breath =
        w.spawn(fogbanks::Puff{fogbanks::water_cloud}, rp::EffectProperties{}, rp::SpawnerState{}, engine::Transform{});
    w.set_parent(breath, mist);

    clock.advance(std::chrono::milliseconds(16));
    app.update();
    EXPECT_FALSE(w.get<rp::SpawnerState>(cloud)->active);
    EXPECT_TRUE(w.get<rp::SpawnerState>(stray)->active);
    EXPECT_TRUE(w.get<rp::EffectProperties>(stray)->values.empty());
    ASSERT_NE(w.get<rp::EffectProperties>(cloud)->find("tint"), nullptr);
    EXPECT_FLOAT_EQ((*w.get<rp::EffectProperties>(cloud)->find("tint"))[3], 0);
    EXPECT_TRUE(w.get<rp::SpawnerState>(breath)->active);
    EXPECT_NEAR((*w.get<rp::EffectProperties>(breath)->find("tint"))[3], 0.2f * 0.65f, 1e-4);

    // Resting: later frames write nothing to the bank's puff (a feed would
    // overwrite the marks made here).
    w.get_mut<rp::EffectProperties>(cloud)->set("tint", rp::Float4{9, 9, 9, 9});
    w.get_mut<rp::SpawnerState>(cloud)->active = true;
    clock.advance(std::chrono::milliseconds(16));
    app.update();
    EXPECT_FLOAT_EQ((*w.get<rp::EffectProperties>(cloud)->find("tint"))[0], 9);
    EXPECT_TRUE(w.get<rp::SpawnerState>(cloud)->active);
    w.get_mut<rp::SpawnerState>(cloud)->active = false;

    // Past its rest it rises: a radius, a site, the spawner back on as the
    // density grows.
    clock.advance(std::chrono::seconds(41));
    app.update();
    const auto* risen = w.get<fogbanks::Bank>(b);
    EXPECT_EQ(risen->phase, Phase::Rise);
    ASSERT_NE(w.get<rp::EffectProperties>(cloud)->find("radius"), nullptr);
    EXPECT_EQ(w.get<engine::Transform>(b)->translation, five_sites[*risen->spot]);
    clock.advance(std::chrono::seconds(5));
    app.update();
    EXPECT_TRUE(w.get<rp::SpawnerState>(cloud)->active);
    EXPECT_GT((*w.get<rp::EffectProperties>(cloud)->find("tint"))[3], 0.0f);
    EXPECT_LE((*w.get<rp::EffectProperties>(cloud)->find("tint"))[3], 0.16f);
}

}  // namespace
