// The guide, credits and profile pages drawn in the windowed client: with
// the art pack the first card's frame holds its picture, with an empty art
// folder the grey placeholder on the frame's dark face; the credits show
// their title; the profile's crest shows its emblem lighter than the plate.
// The pictures are kept.
#include <gtest/gtest.h>

#include "client/screens/account/emblem.h"
#include "client/screens/account/pages.h"
#include "client/screens/guide/guide.h"
#include "client/screens/home/home.h"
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

    m.w().resource_mut<Page>().get() = Page::Profile;
    m.settle();
    auto profile = display_test::shoot(*m.app, dir / "profile.png");
    ASSERT_TRUE(profile);
    // The crest's emblem is the large one (the chip's is 28 px).
    engine::Entity emblem = engine::Entity::null(), crest = engine::Entity::null();
    for (auto [e, parent, node] : m.w().query<engine::Entity, const engine::Parent, const ui::ComputedNode>().with<client::screens::account::EmblemImage>())
        if (node.size.x > 60) emblem = e, crest = parent.entity;
    ASSERT_FALSE(emblem.is_null());
    const ui::Rect icon = m.w().get<ui::ComputedNode>(emblem)->rect();
    const ui::Rect plate = m.w().get<ui::ComputedNode>(crest)->rect();
    const Rgb glyph = mean_px(*profile, int(icon.min.x), int(icon.min.y), int(icon.max.x), int(icon.max.y));
    // The plate's face between its rim and the emblem, above it.
    const Rgb face = mean_px(*profile, int(icon.min.x), int(plate.min.y) + 10, int(icon.max.x), int(icon.min.y) - 4);
    EXPECT_GT(glyph.luma(), face.luma() + 8) << "the emblem stands out from the crest's plate";
    // The page's right column stays left of the social rail.
    float rail_left = 1e9f, column_right = 0;
    for (auto [node] : m.w().query<const ui::ComputedNode>().with<client::screens::home::SocialRail>())
        rail_left = node.rect().min.x;
    for (auto [t, node] : m.w().query<const ui::text::Text, const ui::ComputedNode>())
        if (t.text == client::screens::account::no_match_yet) column_right = node.rect().max.x;
    EXPECT_LT(column_right, rail_left) << "the last-match line wraps beside the rail";

    for (const auto& [page, name] : {std::pair{Page::Store, "store.png"}, std::pair{Page::Collection, "collection.png"}}) {
        m.w().resource_mut<Page>().get() = page;
        m.settle();
        ASSERT_TRUE(display_test::shoot(*m.app, dir / name)) << name;
    }
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
