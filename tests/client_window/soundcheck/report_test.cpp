/*
 * Pins the text report that sums up a run of samples, and the small rules that feed it. The report
 * cases build samples by hand and compare the whole text or one line of it. The others check how a
 * sample is taken from the loudness, which units count as fighting near a point, and when the next
 * order is due. The functions under test get their input as arguments, so no app has to run.
 */
#include "client/soundcheck/report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "client/audio/battle/loudness.h"
#include "client/soundcheck/soundcheck.h"

namespace {

using client::soundcheck::Sample;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// With 100 samples the median is the sorted value at index 50 and the 95% figure the one at index
// 95: gains 50 / 81 = 0.62 and 95 / 81 = 1.17. Index 49 would print 0.60.
TEST(SoundCheckReport, HundredSamplesGolden) {
    // Sample i plays 99 - i sounds at gain i / 81; the last two share the top gain.
    std::vector<Sample> samples;
    for (std::uint64_t i = 0; i < 100; ++i) {
        Sample s;
        s.playing = 99 - i;
        s.combat = i / 2;
        s.near = i % 10;
        s.gain = static_cast<float>(i) / 81.0f;
        s.din = static_cast<float>(i) / 256.0f;
        s.flat = 0.25f;
        samples.push_back(s);
    }
    samples[98].gain = samples[99].gain;
    samples[98].flat = 0.5f;
    samples[99].flat = 0.75f;
    // Replaces the 0 that i = 99 gave, so the last line shows which of the two loudest frames was
    // taken: 7 sounds, not the 1 of sample 98.
    samples[99].playing = 7;
    // Exactly 1.0 is not above it: samples 82 ... 99 are.
    ASSERT_EQ(samples[81].gain, 1.0f);
    const std::string text = client::soundcheck::report(samples, 25, 5);
    EXPECT_EQ(text,
              "frames 100\n"
              "units fighting near the camera: median 5, max 9\n"
              "sounds playing: median 50, max 99\n"
              "combat sounds: median 25, max 49\n"
              "mix gain: median 0.62, 95% 1.17, max 1.22, frames above 1.0: 18\n"
              "din level: median 0.20, max 0.39\n"
              "cues skipped by the budget: 20\n"
              "loudest frame: gain 1.22, of it flat (music, din, voices, interface) 0.75, 7 sounds\n");
    EXPECT_EQ(lines_of(text).size(), 8u);
}

TEST(SoundCheckReport, EdgesOfTheFigures) {
    // No samples: every figure 0.
    EXPECT_EQ(client::soundcheck::report({}, 0, 0),
              "frames 0\n"
              "units fighting near the camera: median 0, max 0\n"
              "sounds playing: median 0, max 0\n"
              "combat sounds: median 0, max 0\n"
              "mix gain: median 0.00, 95% 0.00, max 0.00, frames above 1.0: 0\n"
              "din level: median 0.00, max 0.00\n"
              "cues skipped by the budget: 0\n"
              "loudest frame: gain 0.00, of it flat (music, din, voices, interface) 0.00, 0 sounds\n");
    // The loudness was reset by a new battle: fewer skipped than at the start.
    const std::string reset = client::soundcheck::report({Sample{}}, 3, 10);
    // 3 - 10 must come out as 0, not as a negative or wrapped count.
    EXPECT_NE(reset.find("cues skipped by the budget: 0\n"), std::string::npos);
    // The later of two equally loud frames, with its own flat part and count.
    const std::vector<Sample> two = {Sample{4, 0, 0, 0.9f, 0, 0.1f}, Sample{2, 0, 0, 0.9f, 0, 0.3f},
                                     Sample{9, 0, 0, 0.5f, 0, 0.2f}};
    EXPECT_NE(client::soundcheck::report(two, 0, 0).find("loudest frame: gain 0.90, of it flat (music, din, voices, "
                                                         "interface) 0.30, 2 sounds\n"),
              std::string::npos);
    const std::string one = client::soundcheck::report({Sample{1, 1, 1, 1.0f, 0, 0}}, 0, 0);
    EXPECT_NE(one.find("frames above 1.0: 0\n"), std::string::npos);
}

TEST(SoundCheckReport, SamplesCopyTheLoudness) {
    client::audio::battle::Loudness l;
    l.playing = 12;
    l.combat = 5;
    l.gain = 0.8f;
    l.din = 0.3f;
    l.flat = 0.2f;
    // The skipped count does not turn up in the expected sample, whose third value, 6, is the
    // caller's argument.
    l.skipped = 40;
    EXPECT_EQ(client::soundcheck::sample_of(l, 6), (Sample{12, 5, 6, 0.8f, 0.3f, 0.2f}));
}

TEST(SoundCheckReport, FightingNearIsThirtyMetresWithATarget) {
    const sim::Vec2 c{110, 110};
    struct Case {
        sim::Vec2 at;
        bool target, counts;
    };
    // The edge is inclusive: exactly 30 m counts, 30.01 m does not. The diagonals show a circle,
    // not a square: 22 m each way is 31.1 m and out, 21 m each way is 29.7 m and in.
    for (const Case& k : {Case{{140, 110}, true, true}, Case{{110, 80}, true, true}, Case{{140.01f, 110}, true, false},
                          Case{{110, 110}, false, false}, Case{{132, 132}, true, false}, Case{{131, 131}, true, true}, Case{{120, 120}, true, true}})
        EXPECT_EQ(client::soundcheck::fighting_near(k.at, k.target, c), k.counts) << k.at.x << "," << k.at.y;

    client::battle::scene::Scene scene;
    auto unit = [](std::uint32_t id, sim::Vec2 at, bool target, std::optional<std::uint8_t> seat) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.pos = at;
        u.view.owner = sim::ids::Owner{seat};
        if (target) u.view.target = sim::state::Target{sim::state::Target::Unit{sim::ids::UnitId{99}}};
        return u;
    };
    // Unit 1 at exactly 30 m and the unowned unit 3 at 14.1 m make the 2; unit 2 has no target and
    // unit 4 is 127 m away.
    scene.units = {unit(1, {140, 110}, true, 0), unit(2, {111, 111}, false, 1), unit(3, {100, 100}, true, std::nullopt),
                   unit(4, {200, 200}, true, 2)};
    EXPECT_EQ(client::soundcheck::near_count(scene, c), 2u);
}

TEST(SoundCheckReport, OrdersGoEveryFourSecondsThroughALink) {
    struct Case {
        double now, last;
        bool link, due;
    };
    // The gap must exceed 4 s: 104 after 100 is too early, 104.01 is due. Without a link even 200
    // s is not enough.
    for (const Case& c : {Case{0.5, 0, true, false}, Case{100, 0, true, true}, Case{104, 100, true, false},
                          Case{104.01, 100, true, true}, Case{200, 0, false, false}})
        EXPECT_EQ(client::soundcheck::order_due(c.now, c.last, c.link), c.due) << c.now << " after " << c.last;
}

}  // namespace
