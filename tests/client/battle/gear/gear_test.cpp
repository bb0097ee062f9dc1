// The gear material: the finish table, the maths its shader follows (the
// metal mask, the restyled colour, metallic and roughness, the rim and the
// pulse), and the material made from a dressed model's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/art/dress.h"
#include "client/battle/gear/gear.h"
#include "render/components.h"
#include "render/gltf/gltf.h"
#include "render/color.h"
#include "render/image.h"
#include "client/battle/gear/shade.h"

namespace {

namespace gear = client::battle::gear;

TEST(GearShade, MetalMaskFindsGreyModeratelyLitAreasOnly) {
    const struct {
        const char* what;
        gear::Rgb colour;
        float ceiling;
        float mask;
    } cases[] = {
        {"mid grey", {0.5f, 0.5f, 0.5f}, 0.9f, 1.0f},
        {"saturation 0.3", {0.5f, 0.35f, 0.35f}, 0.9f, 0.0f},
        {"saturation 0.12 and below", {0.5f, 0.44f, 0.44f}, 0.9f, 1.0f},
        {"lightness 0.1", {0.1f, 0.1f, 0.1f}, 0.9f, 0.0f},
        {"black", {0, 0, 0}, 0.9f, 0.0f},
        {"lightness 0.3", {0.3f, 0.3f, 0.3f}, 0.9f, 1.0f},
        {"white, above the ceiling plus 0.09", {1, 1, 1}, 0.9f, 0.0f},
        {"just above the ceiling plus 0.09", {0.991f, 0.991f, 0.991f}, 0.9f, 0.0f},
        {"half way up the fade", {0.945f, 0.945f, 0.945f}, 0.9f, 0.5f},
        {"finish 7's ceiling takes white", {1, 1, 1}, 1.2f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(gear::metal_mask(c.colour, c.ceiling), c.mask, 1e-3f) << c.what;
}

TEST(GearShade, FinishTable) {
    EXPECT_EQ(gear::settings(0), (gear::Settings{{1, 1, 1, 1}, {0, 0, 0, 0}, 0.0f, 0.85f, 0.0f, 0.6f, 0.9f}));
    EXPECT_EQ(gear::settings(2).tint, (std::array<float, 4>{1.4f, 0.88f, 0.45f, 1.0f}));
    EXPECT_FLOAT_EQ(gear::settings(2).sheen, 0.05f);
    EXPECT_EQ(gear::settings(5).glow, (std::array<float, 4>{0.35f, 0.8f, 1.0f, 0.9f}));
    EXPECT_EQ(gear::settings(6).tint, (std::array<float, 4>{1.35f, 1.12f, 0.7f, 1.0f}));
    EXPECT_FLOAT_EQ(gear::settings(7).ceiling, 1.2f);
    EXPECT_EQ(gear::settings(200), gear::settings(7));
    for (std::uint8_t f = 0; f < 8; ++f) EXPECT_FLOAT_EQ(gear::settings(f).pulse_hz, 0.6f) << int(f);
}

TEST(GearShade, RestylesOnlyMetal) {
    const gear::Surface grey{{0.5f, 0.5f, 0.5f}, 0.4f, 0.1f, 0.7f, {0, 0, 0}};
    const gear::Surface red{{0.8f, 0.1f, 0.1f}, 1.0f, 0.1f, 0.7f, {0, 0, 0}};

    // Finish 0 keeps the colour but sets the metal's metallic and roughness.
    auto out = gear::shade(gear::settings(0), grey, 1.0f, 0.0f);
    EXPECT_EQ(out.colour, grey.colour);
    EXPECT_FLOAT_EQ(out.metallic, 0.0f);
    EXPECT_FLOAT_EQ(out.roughness, 0.85f);
    EXPECT_FLOAT_EQ(out.alpha, 0.4f);
    // A saturated colour is left alone by every finish.
    for (std::uint8_t f = 0; f < 8; ++f) {
        out = gear::shade(gear::settings(f), red, 0.0f, 0.3f);
        EXPECT_EQ(out.colour, red.colour) << int(f);
        EXPECT_FLOAT_EQ(out.metallic, 0.1f) << int(f);
        // The rim still glows faintly on the finishes that glow.
        const auto& g = gear::settings(f).glow;
        const float pulse = 0.7f + 0.3f * std::sin(0.3f * 6.2831853f * 0.6f);
        EXPECT_NEAR(out.emissive[0], g[0] * g[3] * 0.45f * pulse, 1e-6f) << int(f);
    }
    // Finish 6: warmer, brighter metal that glows gold, pulsing.
    out = gear::shade(gear::settings(6), grey, 1.0f, 0.0f);
    EXPECT_NEAR(out.colour[0], 0.5f * 1.35f * 1.25f, 1e-6f);
    EXPECT_NEAR(out.colour[2], 0.5f * 0.7f * 1.25f, 1e-6f);
    EXPECT_GT(out.colour[0], out.colour[2]);
    EXPECT_FLOAT_EQ(out.metallic, 0.3f);
    EXPECT_NEAR(out.emissive[0], 1.0f * 1.0f * 0.7f * 0.7f, 1e-6f);  // no rim facing the eye; pulse 0.7 at 0 s
    const float peak = gear::shade(gear::settings(6), grey, 1.0f, 1.0f / (4 * 0.6f)).emissive[0];
    EXPECT_NEAR(peak, 0.7f * 1.0f, 1e-5f);  // a quarter period later: pulse 1
}

TEST(GearMaterial, TheBaseMovesInUnchanged) {
    render::StandardMaterial base;
    base.alpha_mode = render::AlphaMode::blend;
    base.base_color = render::Color::linear(0.2f, 0.3f, 0.4f, 0.35f);
    base.perceptual_roughness = 0.66f;
    const gear::GearMaterial m = gear::material(base, 4);
    EXPECT_EQ(m.base.alpha_mode, render::AlphaMode::blend);
    EXPECT_FLOAT_EQ(m.base.base_color.a, 0.35f);
    EXPECT_FLOAT_EQ(m.base.perceptual_roughness, 0.66f);
    EXPECT_EQ(m.extension.settings, gear::settings(4));
    // The variant follows the base: a transparent base is drawn blended.
    render::StandardMaterial opaque;
    EXPECT_NE(m.source().package.data(), gear::material(opaque, 4).source().package.data());
    EXPECT_EQ(m.source().package.data(), gear::material(base, 0).source().package.data());
}

}  // namespace

namespace gear_fit {

using engine::Entity;

struct Fit : ::testing::Test {
    engine::App app;
    engine::Handle<render::Image> texture;

    Fit() {
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<render::Image>(app);
        app.add_plugin(gear::GearPlugin{});
        client::art::Art art;
        art.models["m"].faction = "fa";
        texture = app.world().resource_mut<engine::Assets<render::Image>>()->add(render::Image::solid(200, 10, 10, 255));
        art.textures[{"fa", "red"}] = texture;
        app.insert_resource(std::move(art));
    }

    // A model instance with one node per material name below a dressed body.
    Entity body(client::art::Dressed dressed, client::art::Outfit outfit) {
        auto& w = app.world();
        const Entity owner = w.spawn(std::move(dressed), outfit);
        const Entity root = w.spawn(engine::Transform{});
        w.set_parent(root, owner);
        for (const char* m : {"body", "weapon", "mount"}) {
            const Entity n = w.spawn(render::gltf::MaterialName{m}, engine::Name{m});
            w.set_parent(n, root);
        }
        client::art::dress(render::gltf::SceneInstanceReady{root}, w);
        return owner;
    }
    Entity part(Entity owner, const char* name) {
        const Entity root = app.world().children(owner)[0];
        for (Entity n : app.world().children(root))
            if (app.world().get<engine::Name>(n)->value == name) return n;
        return {};
    }
    const gear::GearMaterial* gear_of(Entity n) {
        const auto* mm = app.world().get<render::MeshMaterial<gear::GearMaterial>>(n);
        return mm ? app.world().resource<engine::Assets<gear::GearMaterial>>().get(mm->handle) : nullptr;
    }
};

TEST_F(Fit, PartsWithAFinishWearTheGearMaterialOfTheirTeamMaterial) {
    const Entity b = body({"m", "red", 3}, {3, 0});
    const auto* armour = gear_of(part(b, "body"));
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->extension.settings, gear::settings(3));
    EXPECT_EQ(armour->base.base_color_texture, texture);  // the team material, copied
    EXPECT_FALSE(app.world().get<render::MeshMaterial<render::StandardMaterial>>(part(b, "body")));
    const auto* weapon = gear_of(part(b, "weapon"));  // weapons tier 0: finish 1
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->extension.settings, gear::settings(1));
    // Names outside the table keep their own material.
    EXPECT_EQ(gear_of(part(b, "mount")), nullptr);

    // One material per (faction, colour, finish).
    const Entity again = body({"m", "red", 3}, {3, 0});
    EXPECT_EQ(app.world().get<render::MeshMaterial<gear::GearMaterial>>(part(again, "body"))->handle,
              app.world().get<render::MeshMaterial<gear::GearMaterial>>(part(b, "body"))->handle);
    EXPECT_EQ(app.world().resource<gear::Fitted>().materials.size(), 2u);

    // Finish 0 wears the plain team material.
    const Entity plain = body({"m", "red", 0}, {0, 1});
    EXPECT_EQ(gear_of(part(plain, "body")), nullptr);
    const auto* team = app.world().get<render::MeshMaterial<render::StandardMaterial>>(part(plain, "body"));
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->handle, app.world().resource<client::art::Art>().team_materials.at({"fa", "red"}));
    EXPECT_EQ(gear_of(part(plain, "weapon"))->extension.settings, gear::settings(2));
}

}  // namespace gear_fit

namespace pack_metal {

// The placeholder pack's team textures hold the metal in the third field of
// their top row: the gear finishes must find it there, in linear light as
// the shader sees it, and leave the team-coloured cloth of the first alone.
TEST(GearPack, TheMetalFieldIsPickedByTheMaskAndTheClothIsNot) {
    const std::filesystem::path dir = std::filesystem::path(VARNHOLT_ART_PACK) / "units" / "textures";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "the build wrote no art pack";
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_red.png") == std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto img = render::decode_png(bytes, name);
        ASSERT_TRUE(img) << name;
        ASSERT_EQ(img->width, 128u);
        // The mean of a field's middle, decoded to linear light.
        auto field = [&](std::uint32_t fx, std::uint32_t fy) {
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (std::uint32_t y = fy * 32 + 8; y < fy * 32 + 24; ++y)
                for (std::uint32_t x = fx * 32 + 8; x < fx * 32 + 24; ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += float(img->levels[0][(y * img->width + x) * 4 + c]) / 255.0f;
            return gear::Rgb{render::srgb_to_linear(sum[0] / n), render::srgb_to_linear(sum[1] / n),
                             render::srgb_to_linear(sum[2] / n)};
        };
        EXPECT_GT(gear::metal_mask(field(2, 0), gear::settings(6).ceiling), 0.9f) << name;
        EXPECT_LT(gear::metal_mask(field(0, 0), gear::settings(6).ceiling), 0.05f) << name;
        ++seen;
    }
    EXPECT_GT(seen, 0u);
}

}  // namespace pack_metal
