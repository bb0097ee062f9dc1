// The settings page drawn in the windowed client: the Graphics section with
// the profile's quality lit, then the Keys section with a capture pending:
// 23 key cells two to a line inside the content plate, the captured one lit
// and reading "PRESS A KEY", and a click on another section's tab that
// shows it. The pictures are kept.
#include <gtest/gtest.h>

#include "client/keymap/keymap.h"
#include "client/screens/home/page.h"
#include "client/screens/settings.h"
#include "client/screens/settings/form.h"
#include "menu_app.h"
#include "ui/text/text.h"

namespace {

using namespace menu_app;
using client::keymap::Action;
using client::screens::home::Page;
namespace settings = client::screens::settings;

ui::Rect rect(engine::World& w, engine::Entity e) { return w.get<ui::ComputedNode>(e)->rect(); }

engine::Entity key_cell(engine::World& w, Action a) {
    return first_with<settings::KeyCell>(w, [a](const settings::KeyCell& c) { return c.action == a; });
}

TEST(SettingsPicture, GraphicsThenKeysWithACapturePending) {
    const fs::path dir = out_dir();
    Menu m = open();
    ASSERT_TRUE(m.app);
    m.w().resource_mut<Page>().get() = Page::Settings;
    m.settle();
    auto graphics = display_test::shoot(*m.app, dir / "settings-graphics.png");
    ASSERT_TRUE(graphics);
    // The profile's Medium is lit; Low and High are not, and look alike.
    auto quality = [&](std::uint8_t q) {
        return first_with<settings::Choice>(m.w(), [q](const settings::Choice& c) {
            const auto* v = std::get_if<settings::Choice::Quality>(&c.value);
            return v && v->value == q;
        });
    };
    const Rgb low = rect_of(*graphics, m.w(), quality(0)), medium = rect_of(*graphics, m.w(), quality(1)),
              high = rect_of(*graphics, m.w(), quality(2));
    EXPECT_GT(std::fabs(medium.luma() - low.luma()), 4) << "the chosen quality stands out";
    EXPECT_LT(std::fabs(high.luma() - low.luma()), 4);

    // The Keys tab by a click, then a capture of "Camera up".
    m.click(first_with<settings::SectionTab>(m.w(), [](const settings::SectionTab& t) {
        return t.section == settings::Section::Keys;
    }));
    m.click(key_cell(m.w(), Action::CameraUp));
    m.frames(3);
    ASSERT_EQ(m.w().resource<settings::Rebinding>().action, Action::CameraUp);
    auto keys = display_test::shoot(*m.app, dir / "settings-keys.png");
    ASSERT_TRUE(keys);

    const engine::Entity plate = [&] {
        for (auto [e, panel, node] : m.w().query<engine::Entity, const settings::SectionPanel, const ui::Node>())
            if (panel.section == settings::Section::Keys) return e;
        return engine::Entity::null();
    }();
    ASSERT_FALSE(plate.is_null());
    const ui::Rect area = rect(m.w(), plate);
    EXPECT_GT(area.max.x - area.min.x, 700);
    std::size_t lines = 0;
    float last_y = -1;
    for (std::size_t i = 0; i < client::keymap::action_count; ++i) {
        const ui::Rect r = rect(m.w(), key_cell(m.w(), static_cast<Action>(i)));
        EXPECT_GT(r.max.x - r.min.x, 100) << i;
        EXPECT_GE(r.min.x, area.min.x) << i;
        EXPECT_LE(r.max.x, area.max.x) << i;
        if (r.min.y != last_y) ++lines;
        last_y = r.min.y;
    }
    EXPECT_EQ(lines, 12u) << "two cells to a line, the last alone";

    // The captured cell is lit, reads the prompt, and differs from its
    // neighbour on the same line.
    const Rgb captured = rect_of(*keys, m.w(), key_cell(m.w(), Action::CameraUp));
    const Rgb other = rect_of(*keys, m.w(), key_cell(m.w(), Action::CameraDown));
    EXPECT_GT(std::fabs(captured.luma() - other.luma()), 4);
    std::size_t prompts = 0;
    for (auto [k, text] : m.w().query<const settings::KeyText, const ui::text::Text>())
        prompts += text.text == "PRESS A KEY";
    EXPECT_EQ(prompts, 1u);

    // W binds it: the cell reads W again in pale gold, and "Ability 2" took Up.
    m.key(engine::Key::W);
    m.frames(2);
    EXPECT_EQ(m.w().resource<client::keymap::Keymap>().key(Action::CameraUp), engine::Key::W);
    for (auto [k, text] : m.w().query<const settings::KeyText, const ui::text::Text>()) {
        if (k.action == Action::CameraUp) {
            EXPECT_EQ(text.text, "W");
        }
        if (k.action == Action::Power2) {
            EXPECT_EQ(text.text, "Up");
        }
    }
    // The pointer leaves the cell, so that it rests unlit.
    engine::cursor_moved(m.w(), std::make_pair(5.0f, 700.0f));
    m.frames(3);
    auto bound = display_test::shoot(*m.app, dir / "settings-keys-bound.png");
    ASSERT_TRUE(bound);
    const Rgb after = rect_of(*bound, m.w(), key_cell(m.w(), Action::CameraUp));
    EXPECT_GT(std::fabs(after.luma() - captured.luma()), 4) << "no longer lit";
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
