// Hero cards and their stages: the card's sizes for a width, the picture
// with or without a hero, the render target's fixed size; a stage of three
// entities without a path and four with, a model still loading tried
// again, a missing one never, and the slots: no two living stages share a
// place, and a freed slot is taken again.
#include "client/render/dress.h"
#include "client/screens/cards/stage.h"

#include <gtest/gtest.h>

#include <set>

#include "client/art/outfit.h"
#include "client/herogear/gear.h"
#include "client/stage/stage.h"
#include "engine/commands.h"
#include "engine/world.h"
#include "render/components.h"
#include "ui/node.h"

namespace {

namespace cards = client::screens::cards;
using client::states::AppState;
using data::model::progression::Path;

// The plainest frame: the node as it is.
struct Bare final : cards::CardFrame {
    // The node goes through untouched and the other three parts of the root stay empty, so the
    // frame width a test reads is the one hero_card put into the node.
    cards::CardRoot card(const ui::Node& node) const override { return {node, {}, {}, {}}; }
};

// A bare world with no app and no schedule. The images and stages are plain members handed to each
// call, so nothing is staged or removed until a test asks for it, and each test starts from slot
// 0.
struct Table {
    engine::World w;
    engine::Assets<render::Image> images;
    cards::Stages stages;

    // Runs f against a fresh queue and then applies that queue to the world. Spawns and inserts
    // recorded by f can be read once apply returns, not inside f.
    template <class F>
    void apply(F f) {
        engine::CommandQueue q;
        engine::Commands commands(w, q);
        f(commands);
        q.apply(w);
    }
    // The frame's id is taken while the commands are still queued; its components are there to
    // read after apply. look is moved out inside the lambda, which is sound because apply calls it
    // once.
    engine::Entity card(float width, std::optional<cards::HeroLook> look) {
        engine::Entity frame;
        const engine::Entity parent = w.spawn(ui::Node{});
        apply([&](engine::Commands& c) {
            frame = cards::hero_card(c, parent, Bare{}, images, {std::move(look), "blue", AppState::HeroSelect},
                                     {width, "BOT", {}}, {})
                        .id();
        });
        return frame;
    }
    // Relies on the picture being the frame's first child. The index is unchecked, so pass a frame
    // made by card().
    engine::Entity picture(engine::Entity frame) { return w.children(frame)[0]; }
    // Copies the HeroRender out before the commands run. The picture must carry one, since the
    // pointer is dereferenced unchecked: a card made without a hero cannot go in here. With loaded
    // false the model has a name but no scene yet.
    cards::Outcome stage(engine::Entity pic, std::optional<std::string> model, bool loaded) {
        cards::Outcome out{};
        const cards::HeroRender r = *w.get<cards::HeroRender>(pic);
        apply([&](engine::Commands& c) {
            out = cards::stage_card(c, stages, pic, r, model,
                                    loaded ? std::optional(render::gltf::SceneRef{}) : std::nullopt);
        });
        return out;
    }
};

TEST(HeroCard, TheFrameAndPictureFollowTheWidthAndTheTargetStays320By400) {
    struct Case {
        float width, frame, picture;
    };
    // The frame is 16 wider than the picture (200 gives 216), and the picture's height is 1.25
    // times its width (210 gives 262.5). The 320 by 400 target has the same 4:5 shape, so the
    // image is not stretched at any of these widths.
    for (const Case c : {Case{200, 216, 250}, Case{210, 226, 262.5f}, Case{230, 246, 287.5f}}) {
        Table t;
        const engine::Entity frame = t.card(c.width, cards::HeroLook::legend("ares"));
        EXPECT_EQ(t.w.get<ui::Node>(frame)->width, ui::Val::Px(c.frame)) << c.width;
        const engine::Entity pic = t.picture(frame);
        EXPECT_EQ(t.w.get<ui::Node>(pic)->width, ui::Val::Px(c.width));
        EXPECT_EQ(t.w.get<ui::Node>(pic)->height, ui::Val::Px(c.picture));
        const auto* r = t.w.get<cards::HeroRender>(pic);
        ASSERT_NE(r, nullptr);
        const render::Image* image = t.images.get(r->target);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->render_target);
        EXPECT_EQ(image->width, 320u);
        EXPECT_EQ(image->height, 400u);
        // The node has to show the very image held as the render target; a second image of the
        // same size would pass the checks above and stay blank on screen.
        EXPECT_EQ(t.w.get<ui::ImageNode>(pic)->image, r->target.id());
        EXPECT_EQ(r->hero, "ares");
        EXPECT_EQ(r->level, 4u);
        EXPECT_FALSE(r->path);
    }
}

TEST(HeroCard, WithoutAHeroThePictureIsDarkWithItsLegendAndScrimButNoRender) {
    Table t;
    const engine::Entity pic = t.picture(t.card(200, std::nullopt));
    EXPECT_EQ(t.w.get<cards::HeroRender>(pic), nullptr);
    EXPECT_EQ(t.w.get<ui::ImageNode>(pic), nullptr);
    ASSERT_NE(t.w.get<ui::BackgroundColor>(pic), nullptr);
    // The legend's row and the scrim.
    const auto kids = t.w.children(pic);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(t.w.get<ui::Node>(kids[0])->position_type, ui::PositionType::absolute);
    const auto* fade = t.w.get<ui::BackgroundGradient>(kids[1]);
    ASSERT_NE(fade, nullptr);
    ASSERT_EQ(fade->gradients.at(0).stops.size(), 3u);
    EXPECT_FLOAT_EQ(fade->gradients[0].stops[1].color.a, 0.85f);
}

TEST(HeroStage, ThreeEntitiesWithoutAPathFourWithAndNothingWhileLoadingOrWithoutAModel) {
    struct Case {
        std::optional<Path> path;
        std::optional<std::string> model;
        bool loaded;
        cards::Outcome want;
        std::size_t entities;
    };
    // The last two rows separate the two ways to get no stage: a named model whose scene is not
    // there yet waits, while no model name at all gives no_model even though a scene is passed.
    const Case cases[] = {
        {std::nullopt, "humans_hero", true, cards::Outcome::staged, 3},
        {Path::Light, "humans_hero", true, cards::Outcome::staged, 4},
        {Path::Dark, "humans_hero", true, cards::Outcome::staged, 4},
        {std::nullopt, "humans_hero", false, cards::Outcome::waiting, 0},
        {std::nullopt, std::nullopt, true, cards::Outcome::no_model, 0},
    };
    for (const Case& c : cases) {
        Table t;
        const engine::Entity pic = t.picture(t.card(200, cards::HeroLook{"ares", 3, c.path}));
        // Counted after the card is built, so the difference is the stage alone: its listed
        // entities plus one scene child, 3 + 1 without a path and 4 + 1 with one.
        const std::size_t before = t.w.entity_count();
        EXPECT_EQ(t.stage(pic, c.model, c.loaded), c.want);
        EXPECT_EQ(t.stages.stages.count(pic), c.entities ? 1u : 0u);
        if (c.entities) EXPECT_EQ(t.stages.stages.at(pic).entities.size(), c.entities);
        // The model root's child holds the glTF scene.
        EXPECT_EQ(t.w.entity_count() - before, c.entities ? c.entities + 1 : 0);
        // The Staged mark is also set for no_model. Its absence is what tells a picture still
        // worth trying from one that is settled, so setting it while waiting would end the
        // retries.
        EXPECT_EQ(t.w.get<cards::Staged>(pic) != nullptr, c.want != cards::Outcome::waiting);
        if (c.want != cards::Outcome::staged) continue;
        // The order of the list matters to the checks below: 0 is the model's root, 1 the camera,
        // 2 the point light. A path adds a fourth entity.
        const auto& list = t.stages.stages.at(pic).entities;
        const auto* dressed = t.w.get<client::art::Dressed>(list[0]);
        ASSERT_NE(dressed, nullptr);
        EXPECT_EQ(dressed->colour, "blue");
        EXPECT_EQ(dressed->finish, !c.path ? 0 : *c.path == Path::Light ? 6 : 7);
        const auto* gear = t.w.get<client::herogear::HeroGear>(list[0]);
        ASSERT_NE(gear, nullptr);
        // At level 3 both hand and back follow the card's path, and without a path both are
        // expected empty.
        EXPECT_EQ(gear->hand, c.path);
        EXPECT_EQ(gear->back, c.path);
        EXPECT_FALSE(gear->head) << "level 3 has no level-IV gear";
        EXPECT_FLOAT_EQ(t.w.get<engine::Transform>(list[0])->scale.x, 1.6f);
        const auto* camera = t.w.get<render::Camera3d>(list[1]);
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(std::holds_alternative<render::ImageTarget>(camera->target));
        EXPECT_NE(t.w.get<client::stage::OwnTarget>(list[1]), nullptr);
        EXPECT_NE(t.w.get<render::PointLight>(list[2]), nullptr);
    }
}

// Stages sit side by side in one world, 40 units of x apart by slot: slot 0 at 0, slot 19 at 760.
// Sharing a slot would put two models in the same spot, in view of both cameras.
TEST(HeroStage, TwentyStagesNeverShareASlotAndAFreedSlotIsTakenAgain) {
    Table t;
    std::vector<engine::Entity> pics;
    for (int i = 0; i < 20; ++i) {
        pics.push_back(t.picture(t.card(200, cards::HeroLook::legend("ares"))));
        ASSERT_EQ(t.stage(pics.back(), "m", true), cards::Outcome::staged);
    }
    std::set<float> places;
    // A set drops equal values, so twenty entries prove twenty different places. It is also
    // sorted, which makes rbegin the farthest stage.
    for (engine::Entity p : pics) {
        const engine::Entity root = t.stages.stages.at(p).entities[0];
        places.insert(t.w.get<engine::Transform>(root)->translation.x);
    }
    EXPECT_EQ(places.size(), 20u);
    EXPECT_EQ(*places.rbegin(), 19 * 40.0f) << "no upper bound on the slots";

    // The fifth card goes: its stage is removed and its slot is the next one taken.
    const std::vector<engine::Entity> doomed = t.stages.stages.at(pics[4]).entities;
    // The picture dies before its stage is removed, so unstage_card has to work from the entity as
    // a key into the stages. The doomed list is a copy, taken while the entry is still there.
    t.w.despawn(pics[4]);
    t.apply([&](engine::Commands& c) { cards::unstage_card(c, t.stages, pics[4]); });
    for (engine::Entity e : doomed) EXPECT_FALSE(t.w.alive(e));
    const engine::Entity again = t.picture(t.card(200, cards::HeroLook::legend("ares")));
    ASSERT_EQ(t.stage(again, "m", true), cards::Outcome::staged);
    // Slots count from 0, so the fifth card held slot 4. Slots 0 to 3 and 5 to 19 are still in
    // use; appending instead of filling the gap would give 20.
    EXPECT_EQ(t.stages.stages.at(again).slot, 4u);
}

TEST(HeroStage, ACardGoneBeforeItsModelLoadedLeavesNothing) {
    Table t;
    const engine::Entity frame = t.card(200, cards::HeroLook::legend("ares"));
    const engine::Entity pic = t.picture(frame);
    EXPECT_EQ(t.stage(pic, "m", false), cards::Outcome::waiting);
    t.w.despawn(frame);
    // Counted after the despawn, so the comparison covers unstage_card alone: for a picture that
    // has no stage entry it must neither fail nor touch the world.
    const std::size_t before = t.w.entity_count();
    t.apply([&](engine::Commands& c) { cards::unstage_card(c, t.stages, pic); });
    EXPECT_TRUE(t.stages.stages.empty());
    EXPECT_EQ(t.w.entity_count(), before);
}

}  // namespace
