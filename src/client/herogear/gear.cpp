/*
 * Gives heroes floating trinkets that show which path they took at card levels 2, 3 and 4.
 * HeroGear says what is worn, pieces turns that into a list of shapes with motions, and equip
 * spawns one entity per piece and records them in Fitted. The pieces are not children of the hero:
 * float_trinkets_at works out their world transforms anew in each update from the hero, the anchor
 * node and the time. prepare has to run first, because equip takes its meshes from GearKit and
 * caches materials there.
 */
#include "client/herogear/gear.h"

#include "client/art/art.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

#include <cmath>
#include <deque>
#include <numbers>

namespace client::herogear {

using engine::Entity;
using engine::Quat;
using engine::Vec3;
using engine::World;

// Fixes the layout of Piece; a field that changes its size or alignment stops the build here.
static_assert(sizeof(Piece) == 80 && alignof(Piece) == 16);

HeroGear HeroGear::from_cards(const data::model::GameData& data, std::string_view hero, std::span<const std::string> cards) {
    HeroGear g;
    g.hero = std::string(hero);
    auto h = data.heroes.find(g.hero);
    // An unknown hero keeps its name and has no gear, which still leaves it the plain gem from
    // pieces.
    if (h == data.heroes.end()) return g;
    for (const std::string& name : cards) {
        const auto* card = h->second.card(name);
        if (!card) continue;
        std::optional<Path>* slot = card->level == 2 ? &g.hand : card->level == 3 ? &g.back : card->level == 4 ? &g.head : nullptr;
        // The first card of a level wins: a second level 2 card does not change the hand. Cards of
        // other levels, and names the hero does not have, are passed over.
        if (slot && !*slot) *slot = card->path;
    }
    return g;
}

HeroGear HeroGear::from_cards(const config::Game& game, std::string_view hero, std::span<const std::string> cards) {
    // game.world must be set, as it is used without a test.
    return from_cards(game.world->data(), hero, cards);
}

// The slots add up with the level: 3 fills hand and back, and anything below 2 fills none.
HeroGear HeroGear::up_to(std::string_view hero, std::uint32_t level, Path path) {
    HeroGear g;
    g.hero = std::string(hero);
    if (level >= 2) g.hand = path;
    if (level >= 3) g.back = path;
    if (level >= 4) g.head = path;
    return g;
}

namespace {

Piece piece(Shape shape, Tone tone, Slot slot, Quat rotation, Motion motion, Vec3 scale, Vec3 offset, float phase = 0) {
    Piece p;
    p.rotation = rotation;
    p.motion = motion;
    p.scale = scale;
    p.offset = offset;
    p.phase = phase;
    p.slot = slot;
    p.tone = tone;
    p.shape = shape;
    return p;
}

Vec3 all(float s) { return {s, s, s}; }
Motion still() { return {}; }
Motion spin_y(float rate) { return {MotionKind::Spin, {0, 1, 0, rate}}; }
Motion orbit(float radius, float speed, float bob, float spin) { return {MotionKind::Orbit, {radius, speed, bob, spin}}; }

void ring_of(std::vector<Piece>& out, int n, const Piece& p) {
    for (int i = 0; i < n; ++i) {
        Piece q = p;
        // Spreads the copies evenly round the circle, replacing the phase p had: for n = 4 they
        // get 0, a quarter, a half and three quarters of a turn.
        q.phase = static_cast<float>(i) / static_cast<float>(n) * 2 * std::numbers::pi_v<float>;
        out.push_back(q);
    }
}

}  // namespace

std::vector<Piece> pieces(const HeroGear& g) {
    std::vector<Piece> out;
    const Quat id{};
    // Added whatever is worn, so the list is never empty.
    out.push_back(piece(gem, plain, head, id, orbit(0.32f, 0.6f, 0.04f, 1.0f), all(0.045f), {0, 0.05f, 0}));
    if (g.hand == Path::Light) {
        out.push_back(piece(gem, light, hand, id, still(), all(0.07f), {}));
        out.push_back(piece(ring, light, hand, {0.5226873f, 0, 0, 0.8525245f}, spin_y(2.2f), all(0.15f), {}));
    } else if (g.hand == Path::Dark) {
        // The two shards lean 0.6 rad to either side about z, so they cross. A shard has the gem's
        // mesh and gets its long form from this scale alone.
        out.push_back(piece(shard, dark, hand, {0, 0, -0.2955202f, 0.9553365f}, spin_y(0.9f), {0.035f, 0.17f, 0.035f}, {}));
        out.push_back(piece(shard, dark, hand, {0, 0, 0.2955202f, 0.9553365f}, spin_y(0.9f), {0.035f, 0.17f, 0.035f}, {}));
    }
    if (g.back == Path::Light)
        ring_of(out, 3, piece(gem, light, spine, id, orbit(0.5f, 0.8f, 0.06f, 1.2f), all(0.075f), {0, 0.15f, 0}));
    else if (g.back == Path::Dark)
        ring_of(out, 4, piece(shard, dark, spine, id, orbit(0.55f, 1.5f, 0.03f, 3.0f), {0.02975f, 0.1445f, 0.02975f}, {0, 0.1f, 0}));
    if (g.head == Path::Light) {
        out.push_back(piece(ring, light, head, {0.7071068f, 0, 0, 0.7071068f}, spin_y(0.5f), all(0.18f), {0, 0.3f, 0}));
        ring_of(out, 2, piece(gem, light, head, id, orbit(0.26f, 1.3f, 0.03f, 2.0f), all(0.045f), {0, 0.3f, 0}));
    } else if (g.head == Path::Dark) {
        ring_of(out, 5, piece(cone, dark, head, id, orbit(0.13f, 0.4f, 0, 0), {0.05f, 0.16f, 0.05f}, {0, 0.22f, 0}));
    }
    return out;
}

// The names stand in order of preference, and a slot other than hand or spine gets the head's. The
// vectors are static, so the returned span stays valid.
std::span<const std::string> slot_names(std::uint8_t slot) {
    static const std::vector<std::string> hand_names{"R_hand_container", "Bip001 R Hand"};
    static const std::vector<std::string> spine_names{"Bip001 Spine001", "Bip001 Spine1", "Bip001 Spine"};
    static const std::vector<std::string> head_names{"Bip001 HeadNub001", "Bip001 Head001", "Bip001 HeadNub", "Bip001 Head"};
    return slot == hand ? hand_names : slot == spine ? spine_names : head_names;
}

// The height above the hero's origin, before the hero's scale, for a piece whose slot has no
// anchor node.
float slot_lift(std::uint8_t slot) { return slot == hand ? 1.0f : slot == spine ? 1.2f : 1.85f; }

std::optional<Entity> find_named(const World& w, Entity root, std::span<const std::string> names) {
    // Each name is searched through the whole tree, breadth first, before the next is tried, so a
    // preferred name deep down beats a later one near the top. The root's own name is not looked
    // at.
    for (const std::string& name : names) {
        std::deque<Entity> todo(w.children(root).begin(), w.children(root).end());
        for (; !todo.empty(); todo.pop_front()) {
            const Entity e = todo.front();
            if (const auto* n = w.get<engine::Name>(e); n && n->value == name) return e;
            for (Entity c : w.children(e)) todo.push_back(c);
        }
    }
    return std::nullopt;
}

::render::StandardMaterial tone_material(std::uint8_t tone, ::render::Color c) {
    ::render::StandardMaterial m;
    m.perceptual_roughness = 0.25f;
    m.metallic = 0.3f;
    // hero_colour hands over the values as they were read, so they are made linear here, once,
    // before any mixing.
    const ::render::Color lin = ::render::Color::srgb(c.r, c.g, c.b, c.a);
    switch (tone) {
        case plain:
            m.base_color = lin;
            m.emissive = {lin.r * 2.2f, lin.g * 2.2f, lin.b * 2.2f, lin.a * 2.2f};
            break;
        case light:
            // Mixes in 15% white and glows from the result: a linear channel of 0.4 becomes 0.49
            // and its emissive 1.176.
            m.base_color = {lin.r * 0.85f + 0.15f, lin.g * 0.85f + 0.15f, lin.b * 0.85f + 0.15f, lin.a * 0.85f + 0.15f};
            m.emissive = {m.base_color.r * 2.4f, m.base_color.g * 2.4f, m.base_color.b * 2.4f, m.base_color.a * 2.4f};
            break;
        default:
            // The body has the same near-black for every hero; only the glow carries 30% of the
            // hero's colour. A linear red of 0.5 gives (0.15 + 0.245) x 1.6 = 0.632.
            m.base_color = ::render::Color::srgb(0.07f, 0.04f, 0.1f, 1);
            m.emissive = {(lin.r * 0.3f + 0.245f) * 1.6f, (lin.g * 0.3f + 0.056f) * 1.6f, (lin.b * 0.3f + 0.42f) * 1.6f,
                          (lin.a * 0.3f + 0.7f) * 1.6f};
            break;
    }
    return m;
}

void prepare(World& w) {
    auto meshes = w.get_resource_mut<engine::Assets<::render::Mesh>>();
    if (!meshes) return;
    GearKit kit;
    auto ico = meshes->add(::render::Mesh::icosahedron(1));
    kit.meshes[gem] = ico;
    // Shares the gem's handle, so the two shapes need one mesh between them.
    kit.meshes[shard] = ico;
    kit.meshes[ring] = meshes->add(::render::Mesh::torus(0.05f, 0.95f));
    kit.meshes[cone] = meshes->add(::render::Mesh::cone(0.5f, 1));
    w.insert_resource(std::move(kit));
}

namespace {

::render::Color hero_colour(const World& w, const std::string& hero) {
    const auto* game = w.get_resource<config::Game>();
    if (!game || !game->world) return ::render::Color::white();
    const auto& looks = game->world->data().looks.heroes;
    auto it = looks.find(hero);
    if (it == looks.end()) return ::render::Color::white();
    auto c = data::model::looks::hex_colour(it->second.colour);
    if (!c) return ::render::Color::white();
    return {c->r, c->g, c->b, 1};
}

// Makes the colour usable as a map key, red in the top byte: (1, 0.5, 0, 1) becomes 0xFF8000FF.
// Colours that round to the same bytes share one material.
std::uint32_t pack(::render::Color c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Tells equip whether the hero's model has arrived, since its nodes bring the names; a name on the
// hero itself does not count.
bool has_named_descendant(const World& w, Entity root) {
    std::deque<Entity> todo(w.children(root).begin(), w.children(root).end());
    for (; !todo.empty(); todo.pop_front()) {
        if (w.contains<engine::Name>(todo.front())) return true;
        for (Entity c : w.children(todo.front())) todo.push_back(c);
    }
    return false;
}

}  // namespace

void equip(World& w) {
    std::vector<Entity> heroes;
    // The entities are collected first because the loop below spawns, despawns and inserts, which
    // must not happen while the query is being walked.
    for (auto [e, g] : w.query<Entity, const HeroGear>()) heroes.push_back(e);
    for (Entity e : heroes) {
        const HeroGear gear = *w.get<HeroGear>(e);
        // Nothing is done while the gear is the same and every anchor node found last time is
        // alive. A replaced model kills its nodes and so leads to a new fitting. If no anchor was
        // found the node list is empty and this part of the test holds.
        if (const auto* f = w.get<Fitted>(e); f && f->gear == gear &&
            std::all_of(f->nodes.begin(), f->nodes.end(), [&](Entity n) { return w.alive(n); }))
            continue;
        std::array<std::optional<Entity>, 3> anchors;
        for (std::uint8_t s = 0; s < 3; ++s) anchors[s] = find_named(w, e, slot_names(s));
        // Until the model has named nodes the hero is tried again in the next update, and any old
        // pieces stay where they are.
        if (!has_named_descendant(w, e)) continue;
        if (const auto* f = w.get<Fitted>(e))
            for (Entity p : std::vector<Entity>(f->pieces)) w.despawn(p);
        const ::render::Color colour = hero_colour(w, gear.hero);
        Fitted fitted{gear, {}, {}};
        for (const auto& a : anchors)
            if (a) fitted.nodes.push_back(*a);
        auto kit = w.get_resource_mut<GearKit>();
        auto materials = w.get_resource_mut<engine::Assets<::render::StandardMaterial>>();
        if (kit && materials) {
            for (const Piece& p : pieces(gear)) {
                auto mesh = kit.read().meshes.find(p.shape);
                if (mesh == kit.read().meshes.end()) continue;
                const std::pair<std::uint8_t, std::uint32_t> key{p.tone, pack(colour)};
                auto mat = kit.read().materials.find(key);
                // One material per tone and packed colour: heroes of the same colour share it, and
                // refitting a hero finds it again instead of adding another.
                engine::Handle<::render::StandardMaterial> material =
                    mat != kit.read().materials.end() ? mat->second : kit->materials.emplace(key, materials->add(tone_material(p.tone, colour))).first->second;
                engine::Transform zero;
                // At zero size the piece cannot be seen at the world's origin before
                // float_trinkets_at places it.
                zero.scale = {0, 0, 0};
                // The slot indexes anchors, so its values must stay below 3. A missing anchor is
                // kept as none, and the lift then takes its place.
                Entity t = w.spawn(GearPiece{p, e, anchors[p.slot], slot_lift(p.slot)}, ::render::Mesh3d{mesh->second},
                                   ::render::MeshMaterial<::render::StandardMaterial>{material}, zero,
                                   engine::Visibility::inherited, ::render::NotShadowCaster{});
                fitted.pieces.push_back(t);
            }
        }
        // Inserted even when no piece was spawned; this is the record that the test at the top of
        // the loop compares with.
        w.insert(e, std::move(fitted));
    }
}

// The pose depends on t alone and nothing adds up from update to update, so the same t gives the
// same pose.
void float_trinkets_at(World& w, float t) {
    std::vector<Entity> all;
    for (auto [e, p] : w.query<Entity, const GearPiece>()) all.push_back(e);
    for (Entity e : all) {
        const GearPiece gp = *w.get<GearPiece>(e);
        const auto* hero = w.get<engine::GlobalTransform>(gp.hero);
        if (!hero) {
            // Pieces do not hang under the hero, so they have to be removed here once it is gone.
            w.despawn(e);
            continue;
        }
        const auto* iv = w.get<::render::InheritedVisibility>(gp.hero);
        // Visibility is not inherited from the hero either and is copied by hand; a hero without
        // the component counts as visible.
        const auto want = !iv || iv->visible ? engine::Visibility::inherited : engine::Visibility::hidden;
        if (const auto* v = w.get<engine::Visibility>(e); !v || *v != want) w.insert(e, want);
        const engine::Transform ht = ::render::gltf::decompose(::render::gltf::matrix_of(*hero));
        const Quat r = ht.rotation;
        // Takes the x scale for all axes, and the floor keeps a hero shrunk to nothing from giving
        // a size of zero.
        const float s = std::max(ht.scale.x, 0.01f);
        // Used when there is no anchor or it has no transform: a hero of scale 2 carries the spine
        // pieces 2.4 above its origin.
        Vec3 base = hero->translation + Vec3{0, gp.lift * s, 0};
        if (gp.anchor)
            if (const auto* a = w.get<engine::GlobalTransform>(*gp.anchor)) base = a->translation;
        const Piece& p = gp.piece;
        Vec3 offset = p.offset;
        Quat extra{};
        const auto& v = p.motion.values;
        if (p.motion.kind == MotionKind::Spin) {
            // The first three values are the axis and the fourth is the rate in radians per
            // second.
            extra = Quat::from_axis_angle({v[0], v[1], v[2]}, v[3] * t);
        } else if (p.motion.kind == MotionKind::Orbit) {
            const float theta = v[1] * t + p.phase;
            // The values are radius, speed, bob height and spin. The phase enters the bob as well,
            // so the pieces of a ring do not rise together.
            offset = offset + Vec3{v[0] * std::cos(theta), v[2] * std::sin(p.phase + 2.1f * t), v[0] * std::sin(theta)};
            // Turning by -theta about y keeps the piece's x axis pointing outward, and the spin
            // then runs about that axis.
            extra = Quat::from_axis_angle({0, 1, 0}, -theta) * Quat::from_axis_angle({1, 0, 0}, v[3] * t);
        }
        engine::Transform out;
        // The same factor scales offset and size, which keeps the proportions: at hero scale 1 an
        // orbit of 0.5 becomes 0.9.
        out.translation = base + r.rotate(offset * (1.8f * s));
        // Applied from right to left: the piece's own tilt, then its motion, then the hero's
        // rotation. Swapped, a tilted ring would spin about its own axis instead of wobbling about
        // the hero's.
        out.rotation = r * extra * p.rotation;
        out.scale = p.scale * (1.8f * s);
        w.insert(e, out);
    }
}

void float_trinkets(World& w) {
    const auto* time = w.get_resource<engine::Time>();
    // Without a clock the pieces are still placed, at the pose of time 0.
    float_trinkets_at(w, time ? static_cast<float>(time->elapsed_secs()) : 0.0f);
}

void HeroGearPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    // Chained so that pieces spawned by equip get their place in the same update.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(equip), ENGINE_SYSTEM(float_trinkets)).chain());
}

}  // namespace client::herogear
