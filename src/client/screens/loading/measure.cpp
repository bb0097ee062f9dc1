// The loading veil's measure of the local battle's readiness.
#include <fmt/format.h>

#include "client/screens/loading/loading.h"
#include "logging/logging.h"

namespace client::screens::loading {

namespace {

// Whether every handle of the table is loaded or failed with what it
// depends on; a settled handle is remembered and not asked about again.
template <class Table>
bool all_settled(const Table& table, const engine::AssetServer* server, SettledHandles& settled) {
    if (!server) return true;
    bool all = true;
    for (const auto& [name, entry] : table) {
        const engine::AssetId id = entry.gltf.id();
        if (settled.ids.count(id)) continue;
        if (server->settled(id)) settled.ids.insert(id);
        else all = false;
    }
    return all;
}

}  // namespace

Readiness readiness(const art::Art& art, const art::GltfStore& gltfs, const kit::Kit& kit, bool land,
                    const engine::AssetServer* server, const look::Look* look, bool island_done,
                    bool battlefield_done, std::size_t warm_stop, std::size_t compiling, SettledHandles& settled) {
    Readiness r;
    std::tie(r.present, r.total) = art.progress(gltfs);
    r.kit_requested = kit.models.size();
    for (const auto& [name, prepared] : kit.prepared)
        if (kit.models.count(name)) ++r.kit_prepared;
    r.land = land;
    // Both tables are walked, so that every handle found settled is kept.
    const bool models = all_settled(art.models, server, settled);
    const bool props = all_settled(art.props, server, settled);
    r.settled = land && r.present == r.total && r.kit_prepared == r.kit_requested && models && props &&
                (!look || !server || look->ready(*server)) && island_done && battlefield_done &&
                warm_stop >= warm::stop_count && compiling == 0;
    return r;
}

void measure(engine::Commands commands, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
             engine::Res<kit::Kit> kit, engine::Res<art::ArtRoot> root, engine::OptRes<battle::scenery::KitLand> land,
             engine::OptRes<engine::AssetServer> server, engine::OptRes<look::Look> look,
             engine::Res<island::props::IslandDressed> island, engine::Res<battle::dressing::Dressed> dressing,
             engine::Res<warm::Warmup> warmup, engine::Res<warm::Compiling> compiling, engine::Res<engine::Time> time,
             engine::Res<net::Timeline> timeline, engine::OptResMut<net::GameLink> link,
             engine::Query<engine::Entity, engine::With<LoadingVeil>> veils, engine::OptRes<LoadingPreview> preview,
             engine::ResMut<LoadProgress> progress, engine::Local<SettledHandles> settled) {
    // The battlefield is dressed only once its ground is laid, so a set-up
    // that laid the plain ground (the asset-pack land missing or failed to
    // build) leaves no land to wait for.
    const bool land_ready = static_cast<bool>(land) || !battle::scenery::available(*root) || dressing->finished;
    const std::size_t waiting = compiling->waiting();
    const Readiness r = readiness(*art, *gltfs, *kit, land_ready, server.get(), look.get(), island->done,
                                  dressing->finished, warmup->stop, waiting, *settled);
    const float now = static_cast<float>(time->real().elapsed_secs());
    const float dt = static_cast<float>(time->real().delta_secs());
    const LoadProgress before = progress.read();
    LoadProgress p = before;
    advance(p, r, now, dt);

    if (link && report_due(p)) {
        link->report_loading(p.shown);
        p.reported = true;
        p.last_reported = p.shown;
    }

    const bool lift = lift_due(p, timeline->bracket().has_value(), waiting != 0, static_cast<bool>(preview), dt);
    // Written only when it differs, so that an unchanged share is not
    // marked changed.
    progress.set_if_changed(p);
    if (!lift || veils.count() == 0) return;
    logging::info("client::screens::loading", fmt::format("loading screen lifted after {:.1f} s", now - p.started));
    for (auto [veil] : veils) commands.entity(veil).despawn();
}

}  // namespace client::screens::loading
