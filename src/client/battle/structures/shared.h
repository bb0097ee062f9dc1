#pragma once

// The meshes and materials buildings make from plain values (a shape's
// size, a colour), shared by every building that asks for the same value
// while one of them lives. Buildings are rebuilt whenever their structure's
// sight or grade changes; without this each rebuild of a map's worth of
// towers uploaded one more copy of the same cylinder, and the renderer's
// handles are finite. A part goes with the last building that shows it.

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/engine.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::structures {

// Values of Key, each made once into an asset of T and handed out again
// while a strong handle to it lives (the cache itself holds none).
template <class Key, class T>
class SharedAssets {
public:
    template <class Make>
    engine::Handle<T> get(const Key& key, engine::Assets<T>& store, Make&& make) {
        auto it = live_.find(key);
        if (it != live_.end()) {
            if (std::shared_ptr<engine::detail::StrongRef> ref = it->second.lock(); ref && store.contains(ref->id))
                return engine::Handle<T>::strong(std::move(ref));
        }
        engine::Handle<T> h = store.add(make());
        live_[key] = h.strong_ref();
        return h;
    }
    // Keys whose assets are all gone are forgotten, so the map stays as
    // small as the set of values in use.
    void forget_dropped() {
        for (auto it = live_.begin(); it != live_.end();) it = it->second.expired() ? live_.erase(it) : std::next(it);
    }
    std::size_t size() const { return live_.size(); }

private:
    std::map<Key, std::weak_ptr<engine::detail::StrongRef>> live_;
};

// A box (width, height, length) or a cylinder (radius, height), by size.
using ShapeKey = std::tuple<int, float, float, float>;
// An annulus: inner and outer radius and segments.
using RingKey = std::tuple<float, float, unsigned>;
// A colour's sRGB channels, whether unlit, whether blended, and roughness.
using ColourKey = std::tuple<float, float, float, float, bool, bool, float>;

struct SharedParts {
    SharedAssets<ShapeKey, render::Mesh> shapes;
    SharedAssets<RingKey, render::Mesh> rings;
    SharedAssets<ColourKey, render::StandardMaterial> materials;

    void forget_dropped() {
        shapes.forget_dropped();
        rings.forget_dropped();
        materials.forget_dropped();
    }
};

}  // namespace client::battle::structures
