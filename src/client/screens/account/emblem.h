// The profile emblem: the icon the player shows on the profile crest and
// the top bar's chip, chosen on the collection page. The profile keeps its
// name as any text; it is only ever an icon name (an unknown one draws the
// atlas's first cell), never a path.
//
//   app.add_systems(engine::Update, ENGINE_SYSTEM(account::refresh).run_if(in_state(AppState::Menu)));
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "client/net/resources.h"
#include "client/profile/profile.h"
#include "engine/query.h"
#include "engine/resource.h"

namespace client::screens::account {

// On every node that shows the profile emblem.
struct EmblemImage {};

// The profile's emblem, or "profile" when it has none.
std::string emblem_name(const profile::Profile& profile);

// Warm gold with a soft glow: the emblem's paint unless it is a power's.
hud::icon::Paint default_paint();

// A power's name is painted in that power's colour; "profile" and any
// other name take the default paint.
hud::icon::Paint emblem_paint(const config::Game& game, std::string_view name);

// The shared material of the profile's emblem in its paint.
engine::Handle<hud::icon::IconMaterial> emblem_handle(hud::icon::Icons& icons,
                                                      engine::Assets<hud::icon::IconMaterial>& materials,
                                                      const config::Game& game, const net::ProfileStore& store);

// The hero's name in the data; "No hero" when the id is absent or unknown.
std::string hero_name(const config::Game& game, const std::optional<std::string>& hero);

// After a profile change: every emblem image whose material differs takes
// the emblem's material.
void refresh(engine::Res<net::ProfileStore> store, engine::Res<config::Game> game,
             engine::ResMut<hud::icon::Icons> icons, engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
             engine::Query<hud::icon::IconNode, engine::With<EmblemImage>> images);

}  // namespace client::screens::account
