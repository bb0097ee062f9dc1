// The guide and credits pages drawn in the windowed client: with the art
// pack the first card's frame holds its picture, with an empty art folder
// the grey placeholder on the frame's dark face; the credits show their
// title. The pictures are kept.
#include <gtest/gtest.h>

#include "client/screens/guide/guide.h"
#include "client/screens/home/page.h"
#include "menu_app.h"
#include "ui/text/text.h"

namespace {

using namespace menu_app;
using client::screens::home::Page;

// The frame of the first card: the parent of its picture or placeholder box.
engine::Entity first_frame(engine::World& w, bool picture) {
    for (auto [e, parent] : w.query<engine::Entity, const engine::Parent>()) {
        const bool is = picture ? w.get<client::screens::guide::Picture>(e) != nullptr
                                : [&] {
                                      for (auto [t, p] : w.query<engine::Entity, const engine::Parent>().with<client::screens::guide::Placeholder>())
                                          if (p.entity == e) return true;
                                      return false;
                                  }();
        if (is) return parent.entity;
    }
    return engine::Entity::null();
}

Rgb frame_mean(engine::World& w, const display_test::Picture& p, engine::Entity frame) {
    const ui::Rect r = w.get<ui::ComputedNode>(frame)->rect();
    return mean_px(p, int(r.min.x) + 12, int(r.min.y) + 12, int(r.max.x) - 12, int(r.max.y) - 12);
}

TEST(PagesPicture, TheGuideWithAndWithoutItsPicturesAndTheCredits) {
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);
    const bool pack = !art_folder().empty() && fs::exists(art_folder() / "ui/tutorial/goal.png");

    Menu m = open();
    ASSERT_TRUE(m.app);
    m.w().resource_mut<Page>().get() = Page::Guide;
    m.settle();
    auto shot = display_test::shoot(*m.app, dir / "guide.png");
    ASSERT_TRUE(shot);
    const engine::Entity frame = first_frame(m.w(), pack);
    ASSERT_FALSE(frame.is_null());
    const Rgb inside = frame_mean(m.w(), *shot, frame);
    if (pack) {
        EXPECT_GT(inside.luma(), 25) << "card I's frame shows its picture, not the dark face";
    } else {
        EXPECT_LT(inside.luma(), 60) << "the placeholder on the dark face";
    }

    m.w().resource_mut<Page>().get() = Page::Credits;
    m.settle();
    auto credits = display_test::shoot(*m.app, dir / "credits.png");
    ASSERT_TRUE(credits);
    bool titled = false;
    for (auto [t] : m.w().query<const ui::text::Text>()) titled = titled || t.text == "VARNHOLT";
    EXPECT_TRUE(titled);
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
