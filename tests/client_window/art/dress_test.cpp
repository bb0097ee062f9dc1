// Dressing on a small node tree made here, and the seating of backpacks.
#include "client/art/dress.h"

#include "logging/logging.h"
#include "render/components.h"

#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace client::art;
using engine::Entity;
using render::StandardMaterial;

// Builds a small model whose parts are later found by their material names. The extras are spelled
// in differing case, and the tests expect them to be recognised all the same.
std::string dressing_model() {
    art::Scene s;
    const int root = s.add_node("Root");
    // Adds a node with one box per material and returns its index, so that another part can be
    // hung below it, as the pocket is below the bag.
    auto part = [&](const char* node, int parent, std::vector<const char*> materials) {
        const int n = s.add_node(node, parent);
        float y = 0;
        for (const char* m : materials) {
            s.material({m});
            art::add_box(s.nodes[n].prims.emplace_back(art::Prim{m, {}, {}}), {0, y += 0.3f, 0}, {0.2f, 0.2f, 0.2f});
        }
        return n;
    };
    part("Body", root, {"body"});
    part("Head", root, {"helm", "bare"});
    part("Arm", root, {"pads", "shield", "weapon"});
    part("Horse", root, {"mount"});
    part("Xtra_Wood_Bundle", root, {"cloth"});
    const int bag = part("xtra_bag", root, {"leather"});
    part("XTRA_BAG_pocket", bag, {"leather"});
    art::Clip idle;
    idle.name = "idle";
    // Animates the root node, which is why the player is later expected on the node named Root.
    idle.channels.push_back(art::Channel{root, false, {0, 1}, {0, 0, 0, 0, 0.1f, 0}});
    s.clips.push_back(idle);
    return art::write_glb(s);
}

// A ready app with one complete model, m, whose faction has a red team texture and no other, so
// green stands for a colour without one. Bodies are spawned into it and then asked what became of
// their parts by material name.
struct Scene {
    engine::App app;
    engine::Handle<render::gltf::Gltf> gltf;
    engine::Handle<StandardMaterial> team() {
        const auto& tm = app.world().resource<Art>().team_materials;
        auto it = tm.find({"fa", "red"});
        return it == tm.end() ? engine::Handle<StandardMaterial>{} : it->second;
    }

    Scene() {
        app.add_plugin(render::gltf::GltfPlugin{});
        app.add_plugin(ArtPlugin{});
        add_dressing(app);
        auto& w = app.world();
        auto g = render::gltf::read(
            [] { auto s = dressing_model(); return std::vector<std::uint8_t>(s.begin(), s.end()); }(), {});
        EXPECT_TRUE(g) << g.error();
        gltf = w.resource_mut<GltfStore>()->add(std::move(*g));
        Art art;
        art.models["m"].faction = "fa";
        art.models["m"].gltf = gltf;
        // Has no glTF, so no graph is built for it; the rest-pose case needs such a model.
        art.models["unready"].faction = "fa";
        art.textures[{"fa", "red"}] = w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::solid(255, 0, 0, 255));
        w.insert_resource(std::move(art));
        app.update();  // the parts reach their stores and the graph is built
    }

    // Spawns a dressed body with a scene instance below it; returns the body.
    template <class... Extra>
    Entity body(Dressed d, Extra... extra) {
        auto& w = app.world();
        Entity owner = w.spawn(std::move(d), engine::Transform{}, extra...);
        Entity root = w.spawn(render::gltf::SceneRoot{{gltf, 0}}, engine::Transform{});
        // The scene root must be the owner's first child, since part and node reach it as
        // children(owner)[0]. The update that follows fills in the instance and dresses it.
        w.set_parent(root, owner);
        app.update();
        return owner;
    }

    // What became of the part of a material: "hidden", "team", "own" or
    // "other" (another material than its own or the team's).
    std::string part(Entity owner, const std::string& material) {
        // Hidden is tested before the material, so a hidden part reports that whatever it wears.
        // The first mesh with the material name decides.
        auto& w = app.world();
        const Entity root = w.children(owner)[0];
        const auto& inst = *w.get<render::gltf::SceneInstance>(root);
        for (Entity n : inst.nodes)
            for (Entity c : w.children(n)) {
                const auto* name = w.get<render::gltf::MaterialName>(c);
                if (!name || name->value != material) continue;
                // Visibility is inherited, so the climb looks at the mesh and at each ancestor
                // below the scene root; a part hidden through its node counts as hidden.
                for (Entity up = c; !up.is_null() && up != root; up = w.parent(up))
                    if (const auto* v = w.get<engine::Visibility>(up); v && *v == engine::Visibility::hidden) return "hidden";
                const auto& mm = w.get<render::MeshMaterial<StandardMaterial>>(c)->handle;
                if (mm == team()) return "team";
                const auto* g = w.resource<GltfStore>().get(gltf);
                for (const auto& entry : g->materials)
                    if (entry.name == material && entry.handle == mm) return "own";
                return "other";
            }
        return "missing";
    }
    Entity node(Entity owner, const std::string& name) {
        auto& w = app.world();
        for (Entity n : w.get<render::gltf::SceneInstance>(w.children(owner)[0])->nodes)
            if (w.get<engine::Name>(n)->value == name) return n;
        return Entity::null();
    }
};

TEST(Dressing, ArmourPartsByTierAndWithoutOutfit) {
    Scene s;
    struct Case {
        std::optional<Outfit> outfit;
        const char *helm, *bare, *pads, *shield;
    };
    // Armour adds parts step by step: 1 the pads, 2 the helm, 3 the shield. The bare head shows
    // only while the helm does not, so those two are never both visible. Without an Outfit the
    // body looks like tier 3.
    const std::vector<Case> cases{
        {Outfit{0, 0}, "hidden", "team", "hidden", "hidden"}, {Outfit{1, 0}, "hidden", "team", "team", "hidden"},
        {Outfit{2, 0}, "team", "hidden", "team", "hidden"},   {Outfit{3, 0}, "team", "hidden", "team", "team"},
        {std::nullopt, "team", "hidden", "team", "team"},
    };
    for (const Case& c : cases) {
        const Entity b = c.outfit ? s.body(Dressed{"m", "red", 0}, *c.outfit) : s.body(Dressed{"m", "red", 0});
        const std::string tier = c.outfit ? std::to_string(c.outfit->armor) : "none";
        EXPECT_EQ(s.part(b, "helm"), c.helm) << tier;
        EXPECT_EQ(s.part(b, "bare"), c.bare) << tier;
        EXPECT_EQ(s.part(b, "pads"), c.pads) << tier;
        EXPECT_EQ(s.part(b, "shield"), c.shield) << tier;
        EXPECT_EQ(s.part(b, "body"), "team") << tier;
        EXPECT_EQ(s.part(b, "weapon"), "team") << tier;  // no gear material yet: the team material
        EXPECT_EQ(s.part(b, "mount"), "own") << tier;
        EXPECT_EQ(s.part(b, "cloth"), "hidden") << tier;  // in the wood extra
    }
    // One team material for every body of the faction and colour.
    EXPECT_EQ(s.app.world().resource<Art>().team_materials.size(), 1u);
    const auto* team = s.app.world().resource<engine::Assets<StandardMaterial>>().get(s.team());
    ASSERT_TRUE(team);
    EXPECT_FLOAT_EQ(team->perceptual_roughness, 0.85f);
    EXPECT_TRUE(team->base_color_texture);
}

TEST(Dressing, WithoutTeamTextureRiderlessAndSpectral) {
    Scene s;
    // Without a texture for the colour the armour tier hides nothing either: helm, pads and shield
    // stay visible at Outfit{0, 0}. The wood extra is still hidden.
    const Entity plain = s.body(Dressed{"m", "green", 0}, Outfit{0, 0});
    for (const char* m : {"helm", "bare", "pads", "shield", "body", "weapon"}) EXPECT_EQ(s.part(plain, m), "own") << m;
    EXPECT_EQ(s.part(plain, "cloth"), "hidden");
    const Entity rider = s.body(Dressed{"m", "green", 0}, Riderless{});
    for (const char* m : {"helm", "bare", "pads", "shield", "body", "weapon"}) EXPECT_EQ(s.part(rider, m), "hidden") << m;
    EXPECT_EQ(s.part(rider, "mount"), "own");
    const Entity ghost = s.body(Dressed{"m", "red", 0}, Riderless{}, Spectral{});
    EXPECT_EQ(s.part(ghost, "body"), "hidden");
    // A spectral part wears a see-through copy, which is neither its own material nor the team's.
    ASSERT_EQ(s.part(ghost, "mount"), "other");
    // Spawned only for the count: two ghosts with the same source material must share one copy.
    const Entity ghost2 = s.body(Dressed{"m", "red", 0}, Riderless{}, Spectral{});
    EXPECT_EQ(s.app.world().resource<SpectralCopies>().copies.size(), 1u);  // copied once per source
    const auto& copy = s.app.world().resource<SpectralCopies>().copies.begin()->second;
    const auto* m = s.app.world().resource<engine::Assets<StandardMaterial>>().get(copy);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->alpha_mode, render::AlphaMode::blend);
    EXPECT_FLOAT_EQ(m->base_color.a, 0.7f);
    (void)ghost2;
}

TEST(Dressing, WeaponFinishBagsAndTheIdleClip) {
    // The finish goes up in bands: 0 gives 1, 1 and 2 give 2, 3 and 5 give 3, 6 and 8 give 4, 9
    // gives 5 and 10 gives 6, where it stays, as 99 shows.
    const std::vector<std::pair<std::uint32_t, std::uint8_t>> finishes{{0, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 3},
                                                                        {6, 4}, {8, 4}, {9, 5}, {10, 6}, {99, 6}};
    for (auto [tier, finish] : finishes) EXPECT_EQ(weapon_finish(tier), finish) << tier;
    EXPECT_EQ(Outfit::of({{"armory.armor", 2}, {"other", 7}}), (Outfit{2, 0}));

    Scene s;
    const Entity b = s.body(Dressed{"m", "red", 3}, Outfit{3, 0});
    auto& w = s.app.world();
    const Entity outer = s.node(b, "xtra_bag"), inner = s.node(b, "XTRA_BAG_pocket");
    ASSERT_TRUE(w.get<Backpack>(outer));
    EXPECT_EQ(w.get<Backpack>(outer)->root, w.children(b)[0]);
    // The pocket moves with the bag it hangs below, so only the outer one is marked for seating;
    // marking both would shift the pocket twice.
    EXPECT_FALSE(w.get<Backpack>(inner));
    const auto* a = w.get<Animated>(b);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->player, s.node(b, "Root"));
    EXPECT_EQ(a->clip, Clip::Idle);
    const auto* player = w.get<engine::animation::Player>(a->player);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->animation(w.resource<Art>().clip("m", Clip::Idle)->second)->repeating());
    EXPECT_TRUE(w.get<engine::animation::GraphHandle>(a->player));

    // A model whose graph is not built yet keeps its rest pose.
    logging::Capture capture;
    // The scene under this body is still that of m, but Dressed names unready, so no idle clip is
    // found and the warning carries that name.
    const Entity still = s.body(Dressed{"unready", "red", 0});
    EXPECT_FALSE(w.get<Animated>(still));
    bool warned = false;
    for (const auto& r : capture.at(logging::Level::warn, "art"))
        warned |= r.message == "no idle clip ready, the model keeps its rest pose" && r.field("model") == "unready";
    EXPECT_TRUE(warned);
}

TEST(SeatBackpacks, LaysTheBagOnTheBackOnItsFourthFrame) {
    // A bare world without an app: no system derives GlobalTransform here, so each entity is given
    // a matching one by hand.
    engine::World w;
    Entity root = w.spawn(engine::Transform{}, engine::GlobalTransform{});
    engine::Transform tp = engine::Transform::from_translation({0, 1, 0.5f});
    Entity parent = w.spawn(tp, engine::GlobalTransform::from(tp));
    w.set_parent(parent, root);
    Entity bag = w.spawn(engine::Transform{}, engine::GlobalTransform::from(tp),
                         render::Aabb{{0, 0, 0}, {0.5f, 0.25f, 0.1f}}, Backpack{root, 0});
    w.set_parent(bag, parent);
    // Backpack counts the calls. The first three leave the transform alone; the fourth seats the
    // bag and removes the component, so it happens once.
    for (int i = 0; i < 3; ++i) seat_backpacks(w);
    EXPECT_TRUE(w.get<Backpack>(bag));
    EXPECT_EQ(*w.get<engine::Transform>(bag), engine::Transform{});
    seat_backpacks(w);
    EXPECT_FALSE(w.get<Backpack>(bag));
    // Centre line, 0.2 m down, 0.2 m plus 0.6 of the half height behind
    // the parent, laid on its back at 60 %.
    const auto& t = *w.get<engine::Transform>(bag);
    EXPECT_NEAR(t.translation.x, 0, 1e-5f);
    EXPECT_NEAR(t.translation.y, -0.2f, 1e-5f);
    // 0.2 + 0.6 * 0.25 = 0.35, with 0.25 being the y half extent of the Aabb.
    EXPECT_NEAR(t.translation.z, -0.35f, 1e-5f);
    for (float sc : {t.scale.x, t.scale.y, t.scale.z}) EXPECT_NEAR(sc, 0.6f, 1e-5f);
    // A quarter turn about x: the sine and cosine of half the angle, 45 degrees, are both the
    // square root of 0.5.
    EXPECT_NEAR(t.rotation.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(t.rotation.w, std::sqrt(0.5f), 1e-5f);
    // Without bounds the bag keeps its place for good.
    Entity loose = w.spawn(engine::Transform{}, engine::GlobalTransform{}, Backpack{root, 3});
    w.set_parent(loose, parent);
    seat_backpacks(w);
    EXPECT_FALSE(w.get<Backpack>(loose));
    EXPECT_EQ(*w.get<engine::Transform>(loose), engine::Transform{});
}

}  // namespace
