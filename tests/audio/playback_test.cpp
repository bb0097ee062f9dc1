// The sync on the loopback device: what is mixed is measured in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio_helpers.h"
#include "logging/logging.h"

namespace {

using namespace audio_test;
using audio::PlaybackSettings;

struct Playback : ::testing::Test {
    // The folder is named after the running test and belongs to the fixture, so it outlives the
    // app that a test body builds on it.
    Folder folder{std::string("audio_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override {
        folder.write("tone.wav", wav(tone(0.5)));
        folder.write("long.wav", wav(tone(2.0)));
        folder.write("stereo.wav", wav(tone(0.5, 0.5f, 440.0, 2), 2));
        folder.write("stream.ogg", wav(tone(0.5)));  // read by its content, not its name
        folder.write("bad.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    }

    // Loads a sound, spawns its player and waits until the entity has a Sink, the sign that it has
    // started. The clock is not moved meanwhile, so playback positions in the tests count from 0.
    engine::Entity spawn_loaded(AudioApp& a, const std::string& path, PlaybackSettings settings,
                                engine::Vec3 at = {}, bool streamed = false) {
        auto h = a.load(path, streamed);
        engine::Entity e = a.world().spawn(audio::AudioPlayer{h}, settings, engine::Transform::from_translation(at));
        EXPECT_TRUE(a.pump([&] { return a.world().contains<audio::Sink>(e); })) << path;
        return e;
    }
};

TEST_F(Playback, HalfTheVolumeIsHalfTheAmplitude) {
    AudioApp a(folder.path, audio::DeviceOptions::loopback());
    ASSERT_TRUE(a.device().loopback());
    engine::Entity e = spawn_loaded(a, "long.wav", PlaybackSettings::looping());
    const auto full = a.play_for(0.3);
    a.world().get_mut<audio::Sink>(e)->set_volume(0.5f);
    a.app.update();
    const auto half = a.play_for(0.3);
    // Leaves out the first 2048 frames, about 46 ms at 44100, where the gain may still be moving
    // to its new value.
    const std::size_t settle = 2048;
    const double l1 = rms(full, 0, settle), l2 = rms(half, 0, settle);
    RecordProperty("half_over_full", std::to_string(l2 / l1));
    ASSERT_GT(l1, 0.05);
    EXPECT_NEAR(l2 / l1, 0.5, 0.02);
    // A flat sound sits in the middle.
    EXPECT_NEAR(rms(full, 1, settle) / l1, 1.0, 0.02);
}

TEST_F(Playback, ASpatialSoundPansToItsSideAndFallsAsTheInverseSquare) {
    AudioApp a(folder.path, audio::DeviceOptions::loopback());
    a.world().spawn(audio::SpatialListener{}, engine::Transform{});
    // The scale sets the reference distance: 1 / 0.11 is about 9.09, the first distance measured
    // below. At 18.2 the scaled distance is 2.002, whose inverse square is about 0.2495.
    const auto spatial = PlaybackSettings::looping().with_spatial(0.11f);
    engine::Entity e = spawn_loaded(a, "long.wav", spatial, {20, 0, 0});
    const auto right = a.play_for(0.3);
    EXPECT_GT(rms(right, 1, 2048), 2.0 * rms(right, 0, 2048));

    // Ahead of the listener: at the reference distance (full volume) and at
    // twice it (a quarter of the level).
    auto level_at = [&](float z) {
        a.world().get_mut<engine::Transform>(e)->translation = {0, 0, -z};
        a.play_for(0.1);  // let the gain settle
        const auto mixed = a.play_for(0.3);
        // Both channels are added, so a slight shift of the pan between positions does not pass
        // for a change in level.
        return rms(mixed, 0, 0) + rms(mixed, 1, 0);
    };
    const double near = level_at(9.09f), far = level_at(18.2f);
    RecordProperty("level_18_2_over_9_09", std::to_string(far / near));
    ASSERT_GT(near, 0.05);
    EXPECT_NEAR(far / near, 1.0 / std::pow(0.11 * 18.2, 2), 0.02);
    EXPECT_NEAR(far / near, 0.25, 0.02);
    // Inside the reference distance nothing is louder.
    EXPECT_NEAR(level_at(3.0f) / near, 1.0, 0.03);
}

TEST_F(Playback, ALoopCountsItsPositionAcrossLoopsAndAOneShotGoesWhenDone) {
    struct Case {
        const char* path;
        bool streamed;
    };
    for (const Case c : {Case{"tone.wav", false}, Case{"stream.ogg", true}}) {
        SCOPED_TRACE(c.path);
        AudioApp a(folder.path, audio::DeviceOptions::loopback());
        engine::Entity loop = spawn_loaded(a, c.path, PlaybackSettings::looping(), {}, c.streamed);
        engine::Entity shot = spawn_loaded(a, c.path, PlaybackSettings::despawn(), {}, c.streamed);
        // 0.45 s is short of the 0.5 s tone, so the one-shot must still be there. The 0.85 s that
        // follow bring the total to 1.3 s: the one-shot is long over, and the loop is in its third
        // pass. Its position is expected as 1.3, not as the 0.3 within the pass.
        const auto mixed = a.play_for(0.45);
        EXPECT_TRUE(a.world().alive(shot));
        EXPECT_GT(rms(mixed, 0, 0), 0.05);
        a.play_for(0.85);
        ASSERT_TRUE(a.world().contains<audio::Sink>(loop));
        EXPECT_NEAR(a.world().get<audio::Sink>(loop)->position(), 1.3, 0.03);
        EXPECT_FALSE(a.world().alive(shot));
    }
}

TEST_F(Playback, ASoundStillLoadingStartsOnceItHasLoaded) {
    AudioApp a(folder.path, audio::DeviceOptions::loopback());
    // A handle whose asset is not in the store yet, as while its file loads.
    auto& store = a.world().resource_mut<engine::Assets<audio::Sound>>().get();
    const engine::AssetId id = engine::detail::next_asset_id();
    // The handle is built by hand around an id that has no entry in the store. The sound is later
    // inserted under that same id, which is how the waiting player finds it.
    auto h = engine::Handle<audio::Sound>::strong(std::make_shared<engine::detail::StrongRef>(id, store.drops()));
    engine::Entity e = a.world().spawn(audio::AudioPlayer{h}, PlaybackSettings::looping());
    for (int i = 0; i < 3; ++i) a.app.update();
    EXPECT_FALSE(a.world().contains<audio::Sink>(e));
    EXPECT_LT(rms(a.play_for(0.1), 0, 0), 1e-4);

    auto decoded = audio::decode("tone.wav", wav(tone(0.5)));
    ASSERT_TRUE(decoded);
    a.world().resource_mut<engine::Assets<audio::Sound>>()->insert(id, std::move(*decoded));
    a.app.update();
    EXPECT_TRUE(a.world().contains<audio::Sink>(e));
    EXPECT_GT(rms(a.play_for(0.2), 0, 0), 0.05);
}

TEST_F(Playback, ACorruptFileFailsItsLoadWithItsMessage) {
    AudioApp a(folder.path, audio::DeviceOptions::loopback());
    logging::Capture logs;
    auto h = a.load("bad.wav");
    engine::Entity e = a.world().spawn(audio::AudioPlayer{h}, PlaybackSettings::despawn());
    auto& server = a.world().resource<engine::AssetServer>();
    // Settled covers success and failure alike, so a failed load ends the wait at once instead of
    // using up the two seconds.
    ASSERT_TRUE(a.pump([&] { return server.settled(h.id()); }));
    EXPECT_EQ(server.load_state(h.id()), engine::LoadState::failed);
    const auto error = server.error(h.id()).value_or("");
    // rfind with a start of 0 can match only at the beginning, so this is a prefix test. The next
    // line asks for text after the prefix, the reason for the failure.
    EXPECT_EQ(error.rfind("cannot decode bad.wav: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("cannot decode bad.wav: ").size());
    // A one-shot that can never play does not wait forever.
    a.app.update();
    a.app.update();
    EXPECT_FALSE(a.world().alive(e));
}

TEST_F(Playback, WithoutADeviceItWarnsOnceAndTheClocksStillRun) {
    // The capture has to exist before the app, because the warning is raised while the app's
    // constructor adds the device plugin.
    logging::Capture logs;
    AudioApp a(folder.path, audio::DeviceOptions::named("varnholt-no-such-device"));
    const auto warnings = logs.at(logging::Level::warn, "audio");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message.rfind("no audio device: ", 0), 0u) << warnings[0].message;
    EXPECT_FALSE(a.device().audible());

    engine::Entity loop = spawn_loaded(a, "tone.wav", PlaybackSettings::looping());
    engine::Entity shot = spawn_loaded(a, "tone.wav", PlaybackSettings::despawn());
    engine::Entity spatial = spawn_loaded(a, "stereo.wav", PlaybackSettings::once().with_spatial(0.11f));
    // Time moves by the clock alone here: 26 steps of 50 ms are 1.3 s. The loop reports that whole
    // span, the 0.5 s one-shot is gone, and the sound played once stays with its position held at
    // its end, 0.5.
    for (int i = 0; i < 26; ++i) {
        a.clock.advance(std::chrono::milliseconds(50));
        a.app.update();
    }
    EXPECT_NEAR(a.world().get<audio::Sink>(loop)->position(), 1.3, 0.06);
    EXPECT_FALSE(a.world().alive(shot));
    EXPECT_TRUE(a.world().get<audio::Sink>(spatial)->finished());
    EXPECT_NEAR(a.world().get<audio::Sink>(spatial)->position(), 0.5, 1e-9);
    EXPECT_EQ(logs.at(logging::Level::warn, "audio").size(), 1u);
}

TEST_F(Playback, DespawnedEntitiesReleaseTheirSources) {
    AudioApp a(folder.path, audio::DeviceOptions::loopback());
    std::vector<engine::Entity> es;
    for (int i = 0; i < 5; ++i) es.push_back(spawn_loaded(a, "long.wav", PlaybackSettings::looping()));
    EXPECT_EQ(a.world().resource<audio::Voices>().count(), 5u);
    for (auto e : es) a.world().despawn(e);
    // Voices are released during an update, so the count is read after one.
    a.app.update();
    EXPECT_EQ(a.world().resource<audio::Voices>().count(), 0u);
    EXPECT_LT(rms(a.play_for(0.1), 0, 0), 1e-4);
}

TEST(SoundDecode, FormsChannelsAndRefusals) {
    auto mono = audio::decode("m.wav", wav(tone(0.1)));
    ASSERT_TRUE(mono) << mono.error();
    EXPECT_EQ(mono->channels, 1);
    // A frame is one moment in all channels: 0.1 s at 44100 is 4410 frames, for stereo 8820
    // samples, which mono() folds back to 4410.
    EXPECT_EQ(mono->frames, 4410u);
    auto stereo = audio::decode("s.wav", wav(tone(0.1, 0.5f, 440, 2), 2));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->mono().size(), 4410u);
    auto streamed = audio::decode("s.wav", wav(tone(0.1)), {.streamed = true});
    ASSERT_TRUE(streamed);
    // A streamed sound holds no samples, yet its length is known from the start.
    EXPECT_TRUE(streamed->pcm.empty());
    EXPECT_EQ(streamed->frames, 4410u);

    struct Bad {
        std::string bytes;
        const char* why;  // part of the message, or empty for libsndfile's own
    };
    // The three-channel file is well formed, 12 samples making 4 frames, so it is refused for its
    // channels alone.
    const std::vector<Bad> bad{
        {"", ""},
        {"not a sound at all", ""},
        {wav(std::vector<float>(12, 0.1f), 3), "more than two channels"},
    };
    for (const Bad& b : bad) {
        auto r = audio::decode("x.wav", b.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().rfind("cannot decode x.wav: ", 0), 0u) << r.error();
        // An empty why is found in any text, so for those inputs the check comes down to the
        // prefix.
        EXPECT_NE(r.error().find(b.why), std::string::npos) << r.error();
    }
}

TEST(SoundDecode, RandomBytesAndCutFilesNeverCrash) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string good = wav(tone(0.05));
    for (int i = 0; i < 400; ++i) {
        // The cut length is below the full size, so the intact file itself is not used. Odd rounds
        // then overwrite up to eight bytes, and every seventh round is replaced by noise of at
        // most 299 bytes.
        std::string bytes = good.substr(0, rng() % good.size());
        if (i % 2) {
            for (int k = 0; k < 8; ++k)
                if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        if (i % 7 == 0) {
            bytes.resize(rng() % 300);
            for (char& c : bytes) c = static_cast<char>(rng());
        }
        auto r = audio::decode("r.wav", bytes);
        // Damaged input may still decode. What counts then is that the numbers agree: 100 frames
        // in 2 channels must come with 200 samples.
        if (r) {
            EXPECT_LE(r->channels, 2);
            EXPECT_EQ(r->pcm.size(), r->frames * static_cast<std::uint64_t>(r->channels));
        }
    }
}

}  // namespace
