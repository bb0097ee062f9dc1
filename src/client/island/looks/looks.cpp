/*
 * Dresses the island's hero avatars and statues in models, gear and clips from the art library.
 * For an avatar's seat, redress and gear take level and cards from the current frame and the hero
 * from the match info, and change the entity only when the result differs from what it carries.
 * redress records the model in art::Dressed, which pace reads to turn the avatar's Stride into a
 * clip and a rate. A model may not have loaded yet, so redress and ready_statues leave the entity
 * as it is and ask again on a later run.
 */
#include "client/island/looks/looks.h"

#include <algorithm>

#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::island::looks {

namespace {

// Dereferences scene.frame unchecked, so the caller must test it first, as gear and redress do.
// The result points into the frame's own player list and must not be kept beyond it; a seat
// without a player gives null.
const protocol::frame::PlayerView* player_of(const battle::scene::Scene& scene, std::uint8_t seat) {
    for (const auto& p : scene.frame->players)
        if (p.seat == seat) return &p;
    return nullptr;
}

const protocol::game::SeatInfo* seat_of(const net::MatchInfo& info, std::uint8_t seat) {
    for (const auto& s : info.lineup)
        if (s.seat == seat) return &s;
    return nullptr;
}

// The scene of a model under `owner`, in place of whatever showed it before.
void show_scene(engine::Commands& commands, engine::Entity owner, const ::render::gltf::SceneRef& scene) {
    // Only adds a child; taking away the old model is the caller's part. The identity transform
    // leaves place and scale to the owner, so the model follows whatever moves the owner.
    commands.spawn(::render::gltf::SceneRoot{scene}, engine::Transform{}, engine::Visibility::inherited)
        .set_parent(owner);
}

// Takes the mesh and material off the entity itself. The entity stays, with its transform and
// other components, as the parent of the real model.
void drop_placeholder(engine::Commands& commands, engine::Entity e) {
    commands.entity(e).remove<::render::Mesh3d>().remove<::render::MeshMaterial<::render::StandardMaterial>>();
}

}  // namespace

std::uint8_t finish_of(const data::model::GameData& data, std::string_view hero, std::span<const std::string> cards) {
    const auto h = data.heroes.find(std::string(hero));
    if (h == data.heroes.end() || cards.empty()) return 0;
    const auto* card = h->second.card(cards.back());
    if (!card) return 0;
    // The or with 6 keeps every real finish apart from 0, which stands for no finish: path 0 gives
    // 6 and path 1 gives 7.
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(card->path) | 6u);
}

std::pair<art::Clip, float> clip_of(const art::Art& art, std::string_view model, const Stride& stride, float scale_x) {
    switch (stride.gait) {
        // Dividing by the scale turns world speed into the model's own units: at scale 2 a speed
        // of 3 is asked for as 1.5, since each step of the enlarged model covers twice the ground.
        // The floor of 0.01 keeps a scale of zero from dividing by zero.
        case Gait::Paced: return art.pace(model, stride.speed / std::max(scale_x, 0.01f));
        case Gait::Teleport: return {art::Clip::Attack, 1.0f};
        case Gait::Idle: break;
    }
    return {art::Clip::Idle, 1.0f};
}

// The functions capture nothing and get the art library passed in on each call, so the Figures
// value holds no reference that could outlive it.
scenery::Figures figures() {
    scenery::Figures f;
    f.unit_model = [](const art::Art& a, const config::Game& g, std::string_view kind) { return a.unit_model(g, kind); };
    f.avatar_model = [](const art::Art& a, const config::Game& g, std::string_view hero, std::uint32_t tier) {
        return a.avatar_model(g, hero, tier);
    };
    f.scene = [](const art::Art& a, const art::GltfStore& gltfs, std::string_view model) { return a.scene(model, gltfs); };
    return f;
}

void gear(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info,
          engine::Query<engine::Entity, const Avatar, engine::Opt<const herogear::HeroGear>> avatars) {
    if (!scene->frame || !game->world) return;
    for (auto [e, avatar, worn] : avatars) {
        const auto* player = player_of(*scene, avatar.seat);
        const auto* seat = seat_of(*info, avatar.seat);
        if (!player || !seat || !seat->hero) continue;
        herogear::HeroGear next = herogear::HeroGear::from_cards(*game, *seat->hero, player->cards);
        // Gear is worked out afresh on each run but inserted only on a difference, so an avatar
        // whose cards stay the same causes no write.
        if (!worn || !(*worn == next)) commands.entity(e).insert(std::move(next));
    }
}

void redress(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
             engine::Query<engine::Entity, const Avatar, art::Dressed> avatars) {
    if (!scene->frame || !game->world) return;
    for (auto [e, avatar, dressed] : avatars) {
        const auto* player = player_of(*scene, avatar.seat);
        const auto* seat = seat_of(*info, avatar.seat);
        if (!player || !seat || !seat->hero) continue;
        const auto model = art->avatar_model(*game, *seat->hero, player->level);
        if (!model) continue;
        const std::uint8_t finish = finish_of(game->world->data(), *seat->hero, player->cards);
        // A new finish alone is enough for a swap, even with the same model: the scene is then
        // hung anew. The comparison goes through read(), and the component is written only once
        // the swap is certain.
        if (dressed.read().model == *model && dressed.read().finish == finish) continue;
        const auto loaded = art->scene(*model, *gltfs);
        if (!loaded) continue;  // asked again next frame
        // Recorded only after the scene was found. Set any earlier, the comparison above would
        // match on the next run and the avatar would keep its old look.
        dressed->model = *model;
        dressed->finish = finish;
        drop_placeholder(commands, e);
        // The animation state belonged to the model being removed. Without this component pace
        // passes the avatar over until it is given a new one.
        commands.entity(e).remove<art::Animated>();
        // Queued ahead of show_scene, so the new scene is not yet a child when the old ones are
        // listed. The list is copied first because despawning changes the children being walked.
        commands.add([e](engine::World& w) {
            const auto kids = w.children(e);
            const std::vector<engine::Entity> doomed(kids.begin(), kids.end());
            for (engine::Entity k : doomed) w.despawn(k);
        });
        show_scene(commands, e, *loaded);
    }
}

void pace(engine::World& w) {
    const art::Art* art = w.get_resource<art::Art>();
    if (!art) return;
    struct Play {
        engine::Entity e;
        std::string model;
        art::Clip clip;
        float rate;
    };
    // Gathered first and played afterwards, because switching clips needs the whole world mutable,
    // which must not happen while the query is still walking it.
    std::vector<Play> plays;
    for (auto [e, avatar, stride, dressed, animated, tf] :
         w.query<engine::Entity, const Avatar, const Stride, const art::Dressed, const art::Animated,
                 const engine::Transform>()) {
        (void)avatar;
        (void)animated;
        const auto [clip, rate] = clip_of(*art, dressed.model, stride, tf.scale.x);
        plays.push_back({e, dressed.model, clip, rate});
    }
    for (const Play& p : plays) {
        const art::Animated* a = w.get<art::Animated>(p.e);
        if (!a) continue;
        // Works on a copy, so no reference into the world's storage is held while switch_to and
        // set_rate change that world. The rate is set second, on the state as the switch left it.
        art::Animated next = *a;
        const art::Clip was = next.clip;
        art::switch_to(*art, p.model, next, p.clip, w);
        art::set_rate(*art, p.model, next, p.rate, w);
        // Only a change of clip is written back.
        if (next.clip != was)
            if (auto m = w.get_mut<art::Animated>(p.e)) m->clip = next.clip;
    }
}

void ready_statues(engine::Commands commands, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
                   engine::Query<engine::Entity, const scenery::PendingStatue> pending) {
    for (auto [e, statue] : pending) {
        const auto loaded = art->scene(statue.model, *gltfs);
        if (!loaded) continue;
        drop_placeholder(commands, e);
        // Removing PendingStatue takes the entity out of this query, so the scene is hung once.
        // The transform stored with the statue replaces the placeholder's own.
        commands.entity(e).remove<scenery::PendingStatue>().insert(art::Dressed{statue.model, "white", 0}).insert(
            statue.transform);
        show_scene(commands, e, *loaded);
    }
}

void add(engine::App& app) {
    using states::AppState;
    app.insert_resource(figures());
    const auto in_game = engine::in_state(AppState::InGame);
    app.add_systems(engine::Update, ENGINE_SYSTEM(ready_statues).run_if(in_game));
    app.add_systems(engine::Update, ENGINE_SYSTEM(redress).run_if(in_game));
    app.add_systems(engine::Update, ENGINE_SYSTEM(gear).run_if(in_game));
    // The clip of this frame's motion.
    app.add_systems(engine::Update, ENGINE_SYSTEM(pace).after(ENGINE_SYSTEM(island::move_avatars)).run_if(in_game));
}

}  // namespace client::island::looks
