// The key map's plugin on the windowless client: the load from the profile
// at start (which writes nothing back), the store of all names after the
// first real change, the reset, and the saved file.
#include <gtest/gtest.h>

#include <fstream>

#include "../screens/screens_helpers.h"
#include "client/keymap/keymap.h"
#include "client/keymap/plugin.h"
#include "client/profile/profile.h"
#include "logging/logging.h"

namespace {

using namespace screens_test;
using client::keymap::Action;
using client::keymap::Keymap;
using client::net::ProfileStore;
using engine::Key;

ProfileStore store_with(std::map<std::string, std::string> keys, std::optional<std::filesystem::path> dir = {}) {
    ProfileStore s;
    s.dir = std::move(dir);
    s.profile.keys = std::move(keys);
    return s;
}

TEST(KeymapPlugin, LoadsTheProfilesBindingsWithoutWritingBack) {
    TempDir dir;
    Client c({}, store_with({{"Power1", "W"}, {"Stop", "q"}}, dir.path));
    c.frame();
    c.frame();
    EXPECT_EQ(c.get<Keymap>().key(Action::Power1), Key::W);
    EXPECT_EQ(c.get<Keymap>().key(Action::Power2), Key::W);
    EXPECT_EQ(c.get<Keymap>().key(Action::Stop), Key::S);
    // The stored map stays as it was and no file was written.
    EXPECT_EQ(c.get<ProfileStore>().profile.keys.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.path / client::profile::file_name));
}

TEST(KeymapPlugin, TheFirstRebindingStoresAllNamesAndSavesThem) {
    TempDir dir;
    Client c({}, store_with({}, dir.path));
    c.frame();
    EXPECT_EQ(c.get<Keymap>(), Keymap::standard());
    EXPECT_TRUE(c.get<ProfileStore>().profile.keys.empty());

    c.edit<Keymap>().bind(Action::CameraUp, Key::W);
    c.frame();
    const auto& keys = c.get<ProfileStore>().profile.keys;
    EXPECT_EQ(keys.size(), 23u);
    EXPECT_EQ(keys.at("CameraUp"), "W");
    EXPECT_EQ(keys.at("Power2"), "Up");
    const client::profile::Profile saved = client::profile::load(dir.path);
    EXPECT_EQ(saved.keys, keys);

    // A restart reads it back.
    Client again({}, client::net::ProfileStore{dir.path, saved});
    EXPECT_EQ(again.get<Keymap>().key(Action::CameraUp), Key::W);
    EXPECT_EQ(again.get<Keymap>().key(Action::Power2), Key::Up);
}

TEST(KeymapPlugin, ResetStoresTheDefaultsByTheNextFrameAndAnEqualWriteStoresNothing) {
    Client c({}, store_with({{"Power1", "W"}, {"Power2", "Q"}}));
    c.frame();
    press(c, MenuButton{MenuButton::ResetKeys{}});
    EXPECT_EQ(c.get<ProfileStore>().profile.keys, Keymap::standard().names());

    // Touching the map without a change leaves the profile untouched.
    const std::uint64_t before = c.app.world().resource_slot<ProfileStore>()->changed;
    c.edit<Keymap>();
    c.frame();
    EXPECT_EQ(c.app.world().resource_slot<ProfileStore>()->changed, before);
}

TEST(KeymapPlugin, WithoutAProfileStoreTheLoadIsLoggedAndTheDefaultsStay) {
    logging::Capture capture;
    engine::App app;
    app.add_plugin(client::keymap::KeymapPlugin{});
    app.update();
    EXPECT_EQ(app.world().resource<Keymap>(), Keymap::standard());
    const auto errors = capture.at(logging::Level::error, "client::keymap");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("could not load the key bindings: "), std::string::npos);
}

}  // namespace
