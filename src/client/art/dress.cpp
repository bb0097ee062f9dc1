/*
 * Dresses a ready scene instance: it collects the nodes, chooses a look for each part, and only
 * then changes the world. dress reads Dressed, Outfit and the variant markers from the owner,
 * hides parts or gives them materials, starts the idle clip and marks bags with Backpack.
 * seat_backpacks picks those marks up some frames later and works from global transforms and
 * bounds. Team materials are kept in Art and spectral copies in SpectralCopies, so equal bodies
 * share handles.
 */
#include "client/art/dress.h"

#include "client/art/merge.h"

#include "logging/logging.h"
#include "render/components.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

namespace client::art {

using engine::Entity;
using engine::World;
using ::render::StandardMaterial;
using ::render::gltf::Mat4;

// The result is never 0, the finish that dress turns into the plain team material. Tier 5 gives 3,
// tier 6 gives 4, and tiers above 9 give 6.
std::uint8_t weapon_finish(std::uint32_t weapons) {
    if (weapons == 0) return 1;
    if (weapons <= 2) return 2;
    if (weapons <= 5) return 3;
    if (weapons <= 8) return 4;
    if (weapons == 9) return 5;
    return 6;
}

StandardMaterial team_material(const engine::Handle<::render::Image>& texture) {
    StandardMaterial m;
    m.base_color_texture = texture;
    m.perceptual_roughness = 0.85f;
    return m;
}

// The material comes in by value, so the shared source keeps its look, while the copy keeps the
// source's textures and roughness. The alpha of 0.7 shows only because the mode is set to blend.
StandardMaterial spectral_copy(StandardMaterial m) {
    m.base_color = ::render::Color::srgb(0.6f, 0.85f, 1.0f, 0.7f);
    m.alpha_mode = ::render::AlphaMode::blend;
    m.emissive = ::render::Color::linear(0.3f, 0.7f, 1.2f, 1.0f);
    return m;
}

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string lower_name(const World& w, Entity e) {
    const auto* n = w.get<engine::Name>(e);
    return n ? lower(n->value) : std::string();
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// What the material words make of a part: hidden, a finish, or nothing.
struct Word {
    bool hidden = false;
    std::optional<std::uint8_t> finish;
};

// Decides by the exact material word and the armour tier. "helm" and "bare" exclude each other: at
// armour 1 the helm is hidden and the bare part shows, at armour 2 it is the other way round, and
// the shield waits for armour 3. Without an Outfit the part counts as fully armoured, so "bare" is
// the one word hidden. An unknown word gives nothing, which leaves the part the look it already
// had.
std::optional<Word> word_for(const std::string& material, const Dressed& d, const Outfit* o) {
    const std::uint8_t unit = d.finish;
    auto hide = [] { return Word{true, std::nullopt}; };
    auto fin = [](std::uint8_t f) { return Word{false, f}; };
    if (material == "body") return fin(unit);
    if (material == "helm") return o && o->armor < 2 ? hide() : fin(unit);
    if (material == "bare") return !o ? hide() : o->armor < 2 ? fin(unit) : hide();
    if (material == "pads") return o && o->armor == 0 ? hide() : fin(unit);
    if (material == "shield") return o && o->armor < 3 ? hide() : fin(unit);
    if (material == "weapon") return o ? fin(weapon_finish(o->weapons)) : fin(unit);
    return std::nullopt;
}

// These are the words that word_for knows, so a new word there belongs here too if it sits on the
// rider. "mount" is in neither list.
bool rider_part(const std::string& m) {
    return m == "shield" || m == "weapon" || m == "body" || m == "helm" || m == "bare" || m == "pads";
}

}  // namespace

namespace {

// What a shown part wears: its own material (the file's, or its spectral
// copy), the team material, or the gear material of a finish. Parts of
// equal looks wear the same material.
struct Look {
    enum class Kind : std::uint8_t { own, team, gear };
    Kind kind = Kind::own;
    std::uint8_t finish = 0;
    engine::Handle<StandardMaterial> material;  // own
    // Team and gear looks leave the handle empty and so compare by kind and finish, while own
    // looks are equal only with the same handle. Merging relies on this to group parts.
    bool operator==(const Look& o) const { return kind == o.kind && finish == o.finish && material == o.material; }
};

// Puts the look's material on a part or a merged mesh.
void wear(World& w, Entity e, const Look& look, const std::optional<std::string>& faction, const std::string& colour,
          const engine::Handle<StandardMaterial>& team) {
    using ::render::MeshMaterial;
    switch (look.kind) {
        case Look::Kind::own:
            // A part that already wears this handle is left alone, which spares a component write;
            // a merged mesh without a material gets one here.
            if (const auto* mm = w.get<MeshMaterial<StandardMaterial>>(e); !mm || !(mm->handle == look.material))
                w.insert(e, MeshMaterial<StandardMaterial>{look.material});
            return;
        case Look::Kind::team: w.insert(e, MeshMaterial<StandardMaterial>{team}); return;
        case Look::Kind::gear: {
            // Decided only with a gear maker and a faction.
            const GearFit* gear = w.get_resource<GearFit>();
            gear->fit(w, e, GearKey{*faction, colour, look.finish}, team);
            return;
        }
    }
}

}  // namespace

void dress(const ::render::gltf::SceneInstanceReady& ready, World& w) {
    const Entity root = ready.root;
    if (!w.alive(root)) return;
    const Entity parent = w.parent(root);
    // An instance spawned below a body takes its settings from that body; a root without a parent
    // is its own owner.
    const Entity owner = parent.is_null() ? root : parent;
    const Dressed* dressed_ptr = w.get<Dressed>(owner);
    if (!dressed_ptr) return;
    // Copied, because the world is changed further down while the model and colour are still
    // needed.
    const Dressed dressed = *dressed_ptr;

    auto art = w.get_resource_mut<Art>();
    auto materials = w.get_resource_mut<engine::Assets<StandardMaterial>>();
    std::optional<std::string> faction;
    engine::Handle<StandardMaterial> team;
    if (art) {
        // The team material is made for the first body of a faction and colour and shared by later
        // ones. Lookups go through read(), and only the emplace touches the library for writing.
        // If the model is unknown or the key has no texture, team stays empty.
        if (auto it = art.read().models.find(dressed.model); it != art.read().models.end()) {
            faction = it->second.faction;
            const TeamKey key{*faction, dressed.colour};
            if (auto t = art.read().team_materials.find(key); t != art.read().team_materials.end()) {
                team = t->second;
            } else if (auto tex = art.read().textures.find(key); tex != art.read().textures.end() && materials) {
                team = materials->add(team_material(tex->second));
                art->team_materials.emplace(key, team);
            }
        }
    }
    const Outfit* outfit_ptr = w.get<Outfit>(owner);
    const std::optional<Outfit> outfit = outfit_ptr ? std::optional<Outfit>(*outfit_ptr) : std::nullopt;
    const bool riderless = w.contains<Riderless>(owner);
    const bool spectral = w.contains<Spectral>(owner);
    const bool merging = w.contains<MergeParts>(owner);

    // Every descendant of the root, breadth first; the changes are made
    // after the walk.
    std::vector<Entity> nodes;
    for (std::deque<Entity> todo(w.children(root).begin(), w.children(root).end()); !todo.empty(); todo.pop_front()) {
        nodes.push_back(todo.front());
        for (Entity c : w.children(todo.front())) todo.push_back(c);
    }
    // Changes wait in this list because the loop below holds pointers to components, and an insert
    // could move what they point to.
    std::vector<std::function<void(World&)>> changes;
    std::vector<Entity> hidden;
    auto hide = [&](Entity n) {
        hidden.push_back(n);
        changes.push_back([n](World& w) { w.insert(n, engine::Visibility::hidden); });
    };
    // The look of every part that shows; `changed` says whether dressing
    // gives it another material than the file's.
    std::vector<std::pair<Entity, Look>> looks;
    std::vector<bool> changed;
    for (Entity n : nodes) {
        const std::string name = lower_name(w, n);
        if (contains(name, "xtra_wood")) {
            hide(n);
            continue;
        }
        // A bag node directly below another bag node gets no mark, since it already moves with its
        // parent and would otherwise be turned and scaled twice.
        if (contains(name, "xtra_bag") && !contains(lower_name(w, w.parent(n)), "xtra_bag"))
            changes.push_back([n, root](World& w) { w.insert(n, Backpack{root, 0}); });
        const auto* mat_name = w.get<::render::gltf::MaterialName>(n);
        const auto* own = w.get<::render::MeshMaterial<StandardMaterial>>(n);
        std::optional<Look> look;
        if (own) look = Look{Look::Kind::own, 0, own->handle};
        bool dressed_part = false;
        if (mat_name && riderless) {
            if (rider_part(mat_name->value)) {
                hide(n);
                continue;
            }
            // The spectral look is given only to the mount of a riderless body. The copy is cached
            // by the id of the source material, so bodies that share the source share one copy as
            // well.
            if (spectral && mat_name->value == "mount" && own && materials && materials->get(own->handle)) {
                auto& cache = w.resource_mut<SpectralCopies>()->copies;
                auto it = cache.find(own->handle.id());
                if (it == cache.end())
                    it = cache.emplace(own->handle.id(), materials->add(spectral_copy(*materials->get(own->handle)))).first;
                look = Look{Look::Kind::own, 0, it->second};
                dressed_part = true;
            }
        }
        // Without a team material the armour words are not consulted at all: nothing is hidden by
        // tier, and parts keep the file's material.
        if (mat_name && team) {
            if (auto word = word_for(mat_name->value, dressed, outfit ? &*outfit : nullptr)) {
                if (word->hidden) {
                    hide(n);
                    continue;
                }
                // A finish other than 0 wears the gear material of the team
                // material; finish 0 (or no gear maker) the team material.
                const std::uint8_t f = word->finish.value_or(0);
                const GearFit* gear = w.get_resource<GearFit>();
                look = f != 0 && faction && gear && gear->fit ? Look{Look::Kind::gear, f, {}} : Look{Look::Kind::team, 0, {}};
                dressed_part = true;
            }
        }
        // Undressed parts are noted too when they have a mesh, because merging must draw them as
        // well; without merging, the changed flag skips them.
        if (look && (dressed_part || w.contains<::render::Mesh3d>(n))) {
            looks.emplace_back(n, *look);
            changed.push_back(dressed_part);
        }
        if (w.contains<engine::animation::Player>(n)) {
            auto clip = art ? art.read().clip(dressed.model, Clip::Idle) : std::nullopt;
            // Without a clip the owner gets no Animated.
            if (!clip) {
                logging::warn("art", "no idle clip ready, the model keeps its rest pose", {{"model", dressed.model}});
            } else {
                changes.push_back([n, owner, clip](World& w) {
                    engine::animation::Transitions transitions;
                    // The idle clip starts with no fade, as there is nothing to fade from. The
                    // player is used before the inserts, which could move it, and Animated goes in
                    // last, so its presence means that the graph and transitions are already in
                    // place.
                    if (auto player = w.get_mut<engine::animation::Player>(n))
                        transitions.play(*player, clip->second, 0).repeat();
                    w.insert(n, engine::animation::GraphHandle{clip->first});
                    w.insert(n, std::move(transitions));
                    Animated a;
                    a.player = n;
                    w.insert(owner, a);
                });
            }
        }
    }
    for (auto& c : changes) c(w);
    if (!merging) {
        for (std::size_t i = 0; i < looks.size(); ++i)
            if (changed[i]) wear(w, looks[i].first, looks[i].second, faction, dressed.colour, team);
        return;
    }

    // A part below a hidden node (the wood extra) does not show either.
    auto shows = [&](Entity e) {
        // Climbs from the part to the root, the root itself excluded, because a child of a hidden
        // node was still walked and may have a look of its own.
        for (Entity at = e; !at.is_null() && !(at == root); at = w.parent(at))
            if (std::find(hidden.begin(), hidden.end(), at) != hidden.end()) return false;
        return true;
    };
    std::vector<Look> distinct;
    std::vector<ShownPart> shown;
    for (const auto& [e, look] : looks) {
        if (!w.contains<::render::Mesh3d>(e) || !shows(e)) continue;
        // The position in distinct stands for the look. If body and pads both have gear finish 2,
        // they get the same number and can be drawn together.
        auto at = std::find(distinct.begin(), distinct.end(), look);
        if (at == distinct.end()) at = distinct.insert(distinct.end(), look);
        shown.push_back({e, static_cast<std::uint32_t>(at - distinct.begin())});
    }
    // merge_parts hands back entities with the same look numbers, which lead back into distinct.
    // The loop after it checks that a part is still alive, since the merge has run by then.
    for (const ShownPart& s : merge_parts(w, root, shown))
        wear(w, s.entity, distinct[s.look], faction, dressed.colour, team);
    // Parts that do not show keep the dressing the file's parts get.
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (changed[i] && w.alive(looks[i].first) && !shows(looks[i].first))
            wear(w, looks[i].first, looks[i].second, faction, dressed.colour, team);
}

namespace {

Mat4 matrix(const engine::GlobalTransform& g) { return ::render::gltf::matrix_of(g); }

// Matrices are stored column by column with the translation in elements 12 to 14, and p is taken
// as a point, so the translation applies.
engine::Vec3 apply(const Mat4& m, engine::Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace

void seat_backpacks(World& w) {
    using ::render::gltf::inverse_affine;
    using ::render::gltf::multiply;
    std::vector<Entity> bags;
    // Gathered first, because removing Backpack during the query would disturb what it is
    // iterating.
    for (auto [e, b] : w.query<Entity, const Backpack>()) bags.push_back(e);
    for (Entity b : bags) {
        auto bp = w.get_mut<Backpack>(b);
        // The count goes from 0 to 3 over three calls, and the fourth call seats the bag.
        if (bp->frames < 3) {
            ++bp->frames;
            continue;
        }
        // The root is read before the removal, which ends the life of bp. The mark goes before the
        // checks below, so a bag is tried once; if it lacks bounds or a transform, it stays where
        // the file put it.
        const Entity root = bp->root;
        w.remove<Backpack>(b);
        const Entity p = w.parent(b);
        const auto* tp = w.get<engine::GlobalTransform>(p);
        const auto* tr = w.get<engine::GlobalTransform>(root);
        const auto* tb = w.get<engine::GlobalTransform>(b);
        // The bag's bounds: b itself, else its first descendant with some.
        const ::render::Aabb* box = nullptr;
        const engine::GlobalTransform* tx = nullptr;
        // The search ends at the first entity with bounds, even if that entity has no global
        // transform; the box is then cleared and the bag is skipped.
        for (std::deque<Entity> todo{b}; !todo.empty() && !box; todo.pop_front()) {
            const Entity e = todo.front();
            if (const auto* a = w.get<::render::Aabb>(e)) {
                box = a;
                tx = w.get<engine::GlobalTransform>(e);
                if (!tx) box = nullptr;
                break;
            }
            for (Entity c : w.children(e)) todo.push_back(c);
        }
        if (!tp || !tr || !tb || !box || !tx) continue;
        // From here on everything is in the space of the model's root, so the place and facing of
        // the body in the world do not matter.
        const Mat4 m = inverse_affine(matrix(*tr));
        const Mat4 mb = multiply(m, matrix(*tb));
        const Mat4 mx = multiply(m, matrix(*tx));
        const engine::Vec3 c = apply(mx, box->center);
        // Becomes half the height of the bounds in root space. The bits of k pick the signs, so 5
        // is the corner +x, -y, +z; all eight are needed because the box may be tilted.
        float h = 0;
        for (int k = 0; k < 8; ++k) {
            const engine::Vec3 corner{box->center.x + (k & 1 ? 1 : -1) * box->half_extents.x,
                                      box->center.y + (k & 2 ? 1 : -1) * box->half_extents.y,
                                      box->center.z + (k & 4 ? 1 : -1) * box->half_extents.z};
            h = std::max(h, std::fabs(apply(mx, corner).y - c.y));
        }
        const engine::Vec3 po = apply(multiply(m, matrix(*tp)), {0, 0, 0});
        // +90 degrees about x, scaled by 0.6.
        const Mat4 q{0.6f, 0, 0, 0, 0, 0, 0.6f, 0, 0, -0.6f, 0, 0, 0, 0, 0, 1};
        // The translation is taken out so that q turns and scales the orientation alone; the
        // position is worked out separately, about the centre c.
        Mat4 linear = mb;
        linear[12] = linear[13] = linear[14] = 0;
        Mat4 seated = multiply(q, linear);
        // The bag's origin, taken relative to the centre, is turned with it, so the centre lands
        // at x 0, y c.y - 0.2 and z po.z - 0.2 - 0.6 h. The turn lays the old height along z, so
        // with h 0.2 the centre is 0.32 behind the parent's origin and the near face stays 0.2
        // behind it.
        const engine::Vec3 moved = apply(q, engine::Vec3{mb[12], mb[13], mb[14]} - c);
        seated[12] = moved.x;
        seated[13] = moved.y + c.y - 0.2f;
        seated[14] = moved.z + po.z - 0.2f - 0.6f * h;
        // Goes from root space to the world and then into the parent's space, because a Transform
        // is relative to its parent.
        const Mat4 world = multiply(matrix(*tr), seated);
        const Mat4 local = multiply(inverse_affine(matrix(*tp)), world);
        const engine::Transform t = ::render::gltf::decompose(local);
        if (auto old = w.get_mut<engine::Transform>(b)) {
            if (!(*old == t)) *old = t;
        } else {
            w.insert(b, t);
        }
    }
}

void add_dressing(engine::App& app) {
    // dress takes SpectralCopies without checking for it, so the caches go in before the observer
    // that uses them.
    app.world().init_resource<SpectralCopies>();
    app.world().init_resource<MergedMeshes>();
    ENGINE_OBSERVE(app.world(), ::render::gltf::SceneInstanceReady, dress);
    app.add_systems(engine::Update, ENGINE_SYSTEM(seat_backpacks));
}

}  // namespace client::art
