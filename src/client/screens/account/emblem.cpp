/*
 * Turns the stored emblem name into a painted icon material and keeps the tagged images in step
 * with it. The name picks the paint, both go to the icon store for a material, and refresh hands
 * that handle to the images.
 */
#include "client/screens/account/emblem.h"

#include "client/hud/icon/hue.h"

namespace client::screens::account {

std::string emblem_name(const profile::Profile& profile) { return profile.emblem.value_or("profile"); }

hud::icon::Paint default_paint() {
    return {ui::Color::srgb(1.0f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.5f, 0.16f), std::nullopt, 0.25f};
}

hud::icon::Paint emblem_paint(const config::Game& game, std::string_view name) {
    if (name == "profile" || !game.world) return default_paint();
    const auto& powers = game.world->data().powers;
    // The look-up comes first, so hue_paint is asked here just for names that are keys in the
    // powers table.
    if (powers.find(std::string(name)) == powers.end()) return default_paint();
    return hud::icon::hue_paint(game, name);
}

engine::Handle<hud::icon::IconMaterial> emblem_handle(hud::icon::Icons& icons,
                                                      engine::Assets<hud::icon::IconMaterial>& materials,
                                                      const config::Game& game, const net::ProfileStore& store) {
    const std::string name = emblem_name(store.profile);
    return icons.material(name, emblem_paint(game, name), materials);
}

std::string hero_name(const config::Game& game, const std::optional<std::string>& hero) {
    if (!hero || !game.world) return "No hero";
    const auto& heroes = game.world->data().heroes;
    const auto found = heroes.find(*hero);
    return found == heroes.end() ? std::string("No hero") : found->second.name;
}

void refresh(engine::Res<net::ProfileStore> store, engine::Res<config::Game> game,
             engine::ResMut<hud::icon::Icons> icons, engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
             engine::Query<hud::icon::IconNode, engine::With<EmblemImage>> images) {
    // Work happens on a profile change alone, so an image spawned later must already carry the
    // right handle, as crest's does. New game data by itself repaints nothing.
    if (!store.is_changed()) return;
    const engine::Handle<hud::icon::IconMaterial> want = emblem_handle(icons.get(), materials.get(), *game, *store);
    for (auto [image] : images)
        if (image.read().handle != want) image->handle = want;
}

}  // namespace client::screens::account
