// Material kinds. A kind K is a plain value type stored in its own
// Assets<K>; MaterialPlugin<K> registers that store and the system that
// mirrors every K into a Filament material instance. A kind says which
// compiled Filament material draws it (source()) and writes its parameters
// (write()); no kind ever sees a Filament object.
//
//   struct Ripple { StandardMaterial base; float phase = 0;
//                   MaterialSource source() const; void write(MaterialWriter&) const; };
//   app.add_plugin(render::MaterialPlugin<Ripple>{});
#pragma once

#include "engine/engine.h"
#include "render/color.h"
#include "render/image.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace render {

// The compiled material a kind draws with: the bytes matc made (see
// cmake/materials.cmake), one Filament material per distinct byte range.
struct MaterialSource {
    std::span<const std::uint8_t> package;
};

// What an absent texture is bound to. `clear` is all four channels 0 (a
// weight image that gives no layer any weight).
enum class DefaultTexture { white, black, flat_normal, clear };

// A 2D affine map of texture coordinates: u' = a*u + b*v + tx, v' = c*u + d*v + ty.
struct UvTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const UvTransform&, const UvTransform&) = default;
};

class MaterialWriter {
public:
    virtual ~MaterialWriter() = default;
    virtual void set(const char* name, float value) = 0;
    virtual void set(const char* name, Color linear_rgba) = 0;
    virtual void set_rgb(const char* name, float r, float g, float b) = 0;
    virtual void set(const char* name, const UvTransform& t) = 0;
    // A float4 parameter, and a mat4 one given column by column (element
    // of row r and column c at [c * 4 + r]). Writers that draw nothing may
    // ignore them.
    virtual void set_vec4(const char* name, const std::array<float, 4>& v) { (void)name, (void)v; }
    virtual void set_mat4(const char* name, const std::array<float, 16>& column_major) { (void)name, (void)column_major; }
    // A uint parameter, its 32 bits unchanged (packed per-renderable values
    // that a float would round). Writers that draw nothing may ignore it.
    virtual void set_uint(const char* name, std::uint32_t value) { (void)name, (void)value; }
    // An image asset, or the default while it is absent or still loading;
    // the material is written again once the image arrives.
    virtual void texture(const char* name, const engine::Handle<Image>& image, DefaultTexture fallback) = 0;
    // The images as the layers of one 2D array texture (a sampler2dArray
    // parameter), in order. It is made once every image has loaded or
    // failed: a failed or empty one shows the fallback (a warning names its
    // file), one of another size is scaled to the first loaded one's size
    // (a warning too). Until then one layer of the fallback; the material
    // is written again when they have all settled. An sRGB array reaches
    // the shader still encoded (this renderer cannot sample sRGB 2D
    // arrays), so the material decodes what it reads. Writers that draw
    // nothing may ignore it.
    virtual void texture_array(const char* name, std::span<const engine::Handle<Image>> images, DefaultTexture fallback) {
        (void)name, (void)images, (void)fallback;
    }
    // The depth of a render-target image made with sampleable depth
    // (Image::target_with_depth), read unfiltered; as Filament's depth is
    // reversed, 0 is where nothing was drawn. While the image is absent or
    // has no such depth: a texture of depth 0. Written again when the image
    // is made anew (a resize).
    virtual void depth_texture(const char* name, const engine::Handle<Image>& target) = 0;
    // For masked blending: fragments with alpha below it are discarded.
    virtual void mask_threshold(float threshold) = 0;
    // A constant depth offset for everything drawn with the material,
    // positive toward the camera; 0 is none. Writers that draw nothing may
    // ignore it.
    virtual void depth_bias(float bias) { (void)bias; }
};

// A material value on an entity that also has Mesh3d.
template <class K>
struct MeshMaterial {
    engine::Handle<K> handle;
    friend bool operator==(const MeshMaterial&, const MeshMaterial&) = default;
};

// A kind made of a base kind and an extension, stored apart from the base
// (its own Assets and MeshMaterial), so that queries tell the kinds apart
// and MaterialPlugin<Extended<...>> mirrors it like any kind. The base is a
// value: an extension is made from a copy of the material it extends.
//
// The extension's parameters are written after the base's. An extension
// with a shader of its own says which compiled material draws it with
// `MaterialSource source(const Base&) const`, so that it can pick the
// variant that matches the base (Filament fixes blending and culling when a
// material is compiled); that material declares the base's parameters too.
// An extension without it (an empty struct, say) draws exactly like its
// base.
template <class Base, class Ext>
struct Extended {
    Base base;
    Ext extension;

    MaterialSource source() const {
        if constexpr (requires(const Ext& e, const Base& b) {
                          { e.source(b) } -> std::convertible_to<MaterialSource>;
                      })
            return extension.source(base);
        else
            return base.source();
    }
    void write(MaterialWriter& w) const {
        base.write(w);
        if constexpr (requires(const Ext& e, MaterialWriter& mw) { e.write(mw); }) extension.write(w);
    }
};

namespace detail {

// Which material instance an entity is drawn with: kind and asset id.
// Kept by the kinds' systems from MeshMaterial<K>; read by the renderable
// sync.
struct MaterialBinding {
    std::size_t kind = 0;
    engine::AssetId id = 0;
    friend bool operator==(const MaterialBinding&, const MaterialBinding&) = default;
};

using WriteFn = std::function<void(MaterialWriter&)>;

// Creates the instance of (kind, id) from source, or writes the existing
// one again (a new instance when the source changed).
void put_material(engine::World& w, std::size_t kind, engine::AssetId id, const MaterialSource& source,
                  const WriteFn& write);
void drop_material(engine::World& w, std::size_t kind, engine::AssetId id);
bool has_material(const engine::World& w, std::size_t kind, engine::AssetId id);
// Materials of this kind that showed an image that changed since the last
// frame's sync, or whose instance waited for room in the driver's pools;
// they are written again.
std::vector<engine::AssetId> materials_waiting_on_images(engine::World& w, std::size_t kind);
// Whether the renderer exists (the sync does nothing without it).
bool renderer_ready(const engine::World& w);

struct KindState {
    std::uint64_t last_run = 0;
    std::uint64_t cursor = 0;
    std::size_t bound = 0;  // entities bound to this kind after the last pass
};

template <class K>
void sync_material_kind(engine::World& w, engine::Local<KindState> state) {
    using namespace engine;
    if (!renderer_ready(w)) return;
    const auto* assets = w.get_resource<Assets<K>>();
    if (!assets) return;
    const std::size_t kind = engine::detail::type_index<K>();
    auto write_one = [&](AssetId id) {
        if (const K* v = assets->get(id)) put_material(w, kind, id, v->source(), [v](MaterialWriter& mw) { v->write(mw); });
    };
    std::vector<AssetId> dirty;
    MessageReader<AssetEvent<K>> reader(w.get_resource<Messages<AssetEvent<K>>>(), &state->cursor);
    while (const AssetEvent<K>* e = reader.next()) {
        if (e->kind == AssetEventKind::removed) drop_material(w, kind, e->id);
        else dirty.push_back(e->id);
    }
    for (AssetId id : materials_waiting_on_images(w, kind)) dirty.push_back(id);
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    // Only materials something is drawn with get an instance: each holds
    // driver objects, and a store can hold many that nothing shows (every
    // material of every model loaded, copies waiting for their entity).
    // One that is bound later is written then, as it stands.
    for (AssetId id : dirty)
        if (has_material(w, kind, id)) write_one(id);

    std::vector<std::pair<Entity, MaterialBinding>> bind;
    for (auto [e, mm] : Query<Entity, const MeshMaterial<K>, Changed<MeshMaterial<K>>>(w, state->last_run, w.tick())) {
        MaterialBinding b{kind, mm.handle.id()};
        const MaterialBinding* old = w.get<MaterialBinding>(e);
        if (!old || !(*old == b)) bind.emplace_back(e, b);
    }
    for (auto& [e, b] : bind) {
        // An asset added this frame has not reached the events yet.
        if (!has_material(w, kind, b.id)) write_one(b.id);
        w.insert(e, b);
    }
    // Bindings whose MeshMaterial<K> went. When every entity with one is
    // bound and the numbers agree, none can have gone: skip the walk.
    const auto* store = w.find_storage<MeshMaterial<K>>();
    const std::size_t have = store ? store->size() : 0;
    if (!bind.empty() || have != state->bound) {
        std::vector<Entity> unbind;
        std::size_t bound = 0;
        for (auto [e, b] : Query<Entity, const MaterialBinding>(w, 0, w.tick())) {
            if (b.kind != kind) continue;
            if (w.contains<MeshMaterial<K>>(e)) ++bound;
            else unbind.push_back(e);
        }
        for (Entity e : unbind) w.remove<MaterialBinding>(e);
        state->bound = bound;
    }
    state->last_run = w.tick();
}

}  // namespace detail

// The set of every system that mirrors components into the renderer, in
// PostUpdate after the transforms are propagated.
struct RenderSync {};
// Within it: the material kinds run before the renderables.
struct MaterialSync {};

template <class K>
struct MaterialPlugin : engine::Plugin {
    void build(engine::App& app) override {
        engine::init_asset<K>(app);
        app.add_systems(engine::PostUpdate,
                        ENGINE_SYSTEM(detail::sync_material_kind<K>).template in_set<RenderSync>().template in_set<MaterialSync>());
    }
};

// The standard physically based material.
// blend: straight alpha over what is behind; premultiplied: the colour is
// taken as already multiplied by its alpha, so it adds light where alpha is
// low (glows, sparks) and covers where it is high.
enum class AlphaMode { opaque, mask, blend, premultiplied_additive, premultiplied };
enum class Culling { back, none };

struct StandardMaterial {
    Color base_color = Color::white();
    engine::Handle<Image> base_color_texture;
    Color emissive = Color::black();  // rgb, linear
    engine::Handle<Image> emissive_texture;
    engine::Handle<Image> normal_map;  // linear, tangent space
    float perceptual_roughness = 0.5f;
    float metallic = 0.0f;
    float reflectance = 0.5f;
    AlphaMode alpha_mode = AlphaMode::opaque;
    float alpha_cutoff = 0.5f;  // for AlphaMode::mask
    bool unlit = false;
    Culling culling = Culling::back;
    // Both faces drawn, back faces lit as if they faced the viewer (cloth,
    // leaves): culling is then off whatever `culling` says.
    bool double_sided = false;
    UvTransform uv_transform;
    // Moves the surface toward the camera in the depth test, so that a
    // shell drawn over another at the same place wins (costs early depth
    // culling; keep 0 unless needed).
    float depth_bias = 0;

    MaterialSource source() const;
    void write(MaterialWriter& w) const;
};

// Draws nothing in the colour pass (no colour, no depth) and casts a
// shadow. A shadow-only copy of a part is an entity with the part's Mesh3d
// (so it shares the part's buffers), this material and the part's
// transform: the part can then be drawn another way, or hidden, with its
// shadow kept. Two things Filament 1.9 asks of the copy: it stays on a layer
// the camera sees (a renderable on a layer the view does not show casts no
// shadow either), and it receives shadows (a renderable with
// receiveShadows(false), that is with NotShadowReceiver, casts none); as it
// draws nothing, receiving shows nowhere.
struct ShadowOnlyMaterial {
    // Cut-outs: with AlphaMode::mask, texels whose alpha (times `alpha`) is
    // below the cut-off cast no shadow. Every other mode casts everywhere.
    AlphaMode alpha_mode = AlphaMode::opaque;
    float alpha_cutoff = 0.5f;
    float alpha = 1.0f;
    engine::Handle<Image> alpha_texture;
    Culling culling = Culling::back;
    UvTransform uv_transform;

    // The shadow of what a standard material draws: its cut-out, culling
    // and texture placement.
    static ShadowOnlyMaterial of(const StandardMaterial& m);

    MaterialSource source() const;
    void write(MaterialWriter& w) const;
};

}  // namespace render
