// UI materials, the CPU side: a material kind is a type M with
//   std::vector<Float4> record() const;   // its uniform record, fields in order
//   engine::AssetId texture() const;      // the one texture it samples, 0 for none
// stored in engine::Assets<M> and shown on a node through MaterialNode<M>.
// MaterialRecords keeps every material's record and hands the drawing
// layer each changed record once; the drawing layer owns the shaders.
#pragma once

#include "ui/plugin.h"

#include <engine/app.h>
#include <engine/assets.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

using Float4 = std::array<float, 4>;

template <class M>
struct MaterialNode {
    engine::Handle<M> handle;
    friend bool operator==(const MaterialNode&, const MaterialNode&) = default;
};

struct MaterialRef {
    std::size_t kind = 0;  // the material type
    engine::AssetId id = 0;
    friend bool operator==(const MaterialRef&, const MaterialRef&) = default;
    explicit operator bool() const { return id != 0; }
};

struct MaterialRecord {
    std::vector<Float4> record;
    engine::AssetId texture = 0;
    friend bool operator==(const MaterialRecord&, const MaterialRecord&) = default;
};

class MaterialRecords {
public:
    struct Upload {
        MaterialRef material;
        MaterialRecord record;
    };
    // A record equal to the one last handed over is not handed over again.
    void set(MaterialRef m, MaterialRecord r);
    void remove(MaterialRef m);
    const MaterialRecord* get(MaterialRef m) const;
    // Every record set since the last call, once each, in material order.
    std::vector<Upload> take_uploads();
    // Materials whose record went since the last call.
    std::vector<MaterialRef> take_removed() { return std::exchange(removed_, {}); }

private:
    struct Entry {
        MaterialRecord record;
        bool pending = true;
    };
    std::map<std::pair<std::size_t, engine::AssetId>, Entry> entries_;
    std::vector<MaterialRef> removed_;
};

// How the draw-list builder finds a node's material, one lookup per kind.
struct MaterialKinds {
    std::vector<std::function<MaterialRef(const engine::World&, engine::Entity)>> lookups;
    std::vector<std::string> names;
};

// The time every UI material sees this frame: the engine clock's elapsed
// seconds, one value for all of them.
double shader_time(const engine::World& w);

template <class M>
std::size_t material_kind() {
    return engine::detail::type_index<M>();
}

template <class M>
void sync_material_records(engine::MessageReader<engine::AssetEvent<M>> events, engine::Res<engine::Assets<M>> assets,
                           engine::ResMut<MaterialRecords> records) {
    for (const auto& ev : events.read()) {
        MaterialRef ref{material_kind<M>(), ev.id};
        const M* m = assets->get(ev.id);
        if (ev.kind == engine::AssetEventKind::removed || !m) records->remove(ref);
        else records->set(ref, MaterialRecord{m->record(), m->texture()});
    }
}

// Registers the store of M, the records' upkeep and the node lookup.
// Add after UiPlugin.
template <class M>
void add_ui_material(engine::App& app) {
    engine::init_asset<M>(app);
    app.init_resource<MaterialRecords>();
    app.init_resource<MaterialKinds>();
    auto kinds = app.world().template get_resource_mut<MaterialKinds>();
    kinds->lookups.push_back([](const engine::World& w, engine::Entity e) {
        const MaterialNode<M>* n = w.get<MaterialNode<M>>(e);
        return n && n->handle ? MaterialRef{material_kind<M>(), n->handle.id()} : MaterialRef{};
    });
    kinds->names.push_back(engine::detail::type_name<M>());
    app.add_systems(engine::Last, ENGINE_SYSTEM(sync_material_records<M>)
                                      .after(ENGINE_SYSTEM(engine::maintain_assets<M>))
                                      .before(engine::set_label<DrawSet>()));
}

}  // namespace ui
