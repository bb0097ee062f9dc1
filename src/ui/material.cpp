/*
 * Holds material records until the drawing layer collects them: set marks an entry pending,
 * take_uploads hands it over and clears the mark, and remove queues the material for take_removed.
 */
#include "ui/material.h"

#include <engine/time.h>

namespace ui {

double shader_time(const engine::World& w) {
    const engine::Time* t = w.get_resource<engine::Time>();
    return t ? t->elapsed_secs() : 0.0;
}

void MaterialRecords::set(MaterialRef m, MaterialRecord r) {
    auto [it, fresh] = entries_.try_emplace({m.kind, m.id});
    Entry& e = it->second;
    // Users write their gauges' records every frame; only a new value is
    // worth an upload.
    if (!fresh && !e.pending && e.record == r) return;
    // Setting a record twice before an upload keeps only the later value.
    e.record = std::move(r);
    e.pending = true;
}

void MaterialRecords::remove(MaterialRef m) {
    // A material that never had a record is not reported as removed.
    if (entries_.erase({m.kind, m.id})) removed_.push_back(m);
}

const MaterialRecord* MaterialRecords::get(MaterialRef m) const {
    auto it = entries_.find({m.kind, m.id});
    return it == entries_.end() ? nullptr : &it->second.record;
}

std::vector<MaterialRecords::Upload> MaterialRecords::take_uploads() {
    std::vector<Upload> out;
    for (auto& [key, e] : entries_) {
        if (!e.pending) continue;
        e.pending = false;
        out.push_back({MaterialRef{key.first, key.second}, e.record});
    }
    return out;
}

}  // namespace ui
