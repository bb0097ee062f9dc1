// The renderer's own state: every Filament object the sync made, each held
// by an owner that destroys it, and the Filament engine that outlives them
// all. Internal to render (it includes Filament): the client reaches it only
// through components, resources and the sync.
#pragma once

#include "engine/engine.h"
#include "render/backend.h"
#include "render/budget.h"
#include "render/components.h"
#include "render/device.h"
#include "render/effects.h"
#include "render/material.h"
#include "render/window.h"

#include <filament/Box.h>
#include <filament/Camera.h>
#include <filament/ColorGrading.h>
#include <filament/Engine.h>
#include <filament/IndexBuffer.h>
#include <filament/IndirectLight.h>
#include <filament/Material.h>
#include <filament/MaterialInstance.h>
#include <filament/RenderTarget.h>
#include <filament/Renderer.h>
#include <filament/Scene.h>
#include <filament/Skybox.h>
#include <filament/SwapChain.h>
#include <filament/Texture.h>
#include <filament/TextureSampler.h>
#include <filament/VertexBuffer.h>
#include <filament/View.h>
#include <utils/Entity.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace render {

namespace gpu {

// An entity's world transform as Filament's column-major matrix.
inline filament::math::mat4f matrix_of(const engine::GlobalTransform& g) {
    namespace fm = filament::math;
    return fm::mat4f(fm::float4(g.x_axis.x, g.x_axis.y, g.x_axis.z, 0), fm::float4(g.y_axis.x, g.y_axis.y, g.y_axis.z, 0),
                     fm::float4(g.z_axis.x, g.z_axis.y, g.z_axis.z, 0),
                     fm::float4(g.translation.x, g.translation.y, g.translation.z, 1));
}

// Counts a Filament object made or freed, and the driver slots it holds
// against the pools of its engine (render/budget.h).
void count_made(const filament::Engine* e, const Slots& slots);
void count_freed(const filament::Engine* e, const Slots& slots);
// The slots held by everything made with this engine; the renderer's state
// keeps them, registered while its engine lives.
void track_pools(const filament::Engine* e, Slots* held);
void untrack_pools(const filament::Engine* e);

// Whether a material has a sampler parameter, so that each of its instances
// holds a sampler group.
bool has_samplers(const filament::Material& m);

// The driver slots a Filament object holds of itself. Renderables are
// counted by the entity that holds them (OwnedEntity::charge); views,
// scenes and the rest hold what the pools' margin is for.
template <class T>
Slots slots_of(const T* p) {
    if constexpr (std::is_same_v<T, filament::VertexBuffer>) {
        // Every vertex buffer here interleaves its attributes in one buffer.
        return vertex_buffer_slots(1);
    } else if constexpr (std::is_same_v<T, filament::IndexBuffer>) {
        return index_buffer_slots;
    } else if constexpr (std::is_same_v<T, filament::Texture> || std::is_same_v<T, filament::RenderTarget>) {
        return texture_slots;
    } else if constexpr (std::is_same_v<T, filament::MaterialInstance>) {
        return instance_slots(has_samplers(*p->getMaterial()));
    } else if constexpr (std::is_same_v<T, filament::Material>) {
        // Its default instance.
        return instance_slots(has_samplers(*p));
    } else {
        return {};
    }
}

// One Filament object, destroyed with the owner.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(filament::Engine* e, T* p) : engine_(e), p_(p) {
        if (p_) {
            slots_ = slots_of<T>(p_);
            count_made(engine_, slots_);
        }
    }
    Owned(Owned&& o) noexcept : engine_(o.engine_), p_(std::exchange(o.p_, nullptr)), slots_(o.slots_) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) {
            reset();
            engine_ = o.engine_;
            p_ = std::exchange(o.p_, nullptr);
            slots_ = o.slots_;
        }
        return *this;
    }
    ~Owned() { reset(); }
    void reset() {
        if (p_) {
            engine_->destroy(p_);
            count_freed(engine_, slots_);
        }
        p_ = nullptr;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    filament::Engine* engine_ = nullptr;
    T* p_ = nullptr;
    Slots slots_;
};

// A Filament entity with whatever components it was given.
class OwnedEntity {
public:
    OwnedEntity() = default;
    explicit OwnedEntity(filament::Engine* e);
    OwnedEntity(OwnedEntity&& o) noexcept
        : engine_(o.engine_), e_(std::exchange(o.e_, utils::Entity{})), slots_(std::exchange(o.slots_, Slots{})) {}
    OwnedEntity& operator=(OwnedEntity&& o) noexcept;
    ~OwnedEntity() { reset(); }
    void reset();
    utils::Entity get() const { return e_; }
    // Counts what the renderable built on it holds in the driver's pools
    // (renderable_slots), given back when the entity goes.
    void charge(const Slots& slots);

private:
    filament::Engine* engine_ = nullptr;
    utils::Entity e_;
    Slots slots_;
};

struct Mesh {
    Owned<filament::VertexBuffer> vertices;
    Owned<filament::IndexBuffer> indices;
    filament::Box box;
    std::uint32_t index_count = 0;
    bool skinned = false;
    bool second_uv = false;  // a second uv set, in the buffer after the colours
    // What the buffers hold room for; a changed mesh that fits is written
    // into them.
    std::size_t vertex_capacity = 0, index_capacity = 0;
};

struct Image {
    Owned<filament::Texture> color;
    Owned<filament::Texture> depth;
    Owned<filament::RenderTarget> target;  // render-target images only
    filament::TextureSampler sampler;
    bool depth_sampleable = false;
    std::uint32_t width = 0, height = 0;
    // What a pixel image was made with, so that new pixels of the same
    // shape can go into the texture there is.
    Encoding encoding = Encoding::srgb;
    Sampler settings;
    std::size_t levels = 0;
    bool cube = false;
    // Unique to each texture made (never 0): a binding compares this, not
    // the texture's address, which a texture made after another was
    // destroyed may take again.
    std::uint64_t serial = 0;
};

// The layers of an array texture (their image ids in order) and the
// fallback of the missing ones.
using ArrayKey = std::pair<std::vector<engine::AssetId>, int>;

struct ImageArray {
    Owned<filament::Texture> texture;
    filament::TextureSampler sampler;
};

struct MaterialEntry {
    const filament::Material* material = nullptr;
    // None while it waits for room in the driver's pools.
    Owned<filament::MaterialInstance> instance;
    std::vector<engine::AssetId> images;  // shown by the last write
    std::vector<ArrayKey> arrays;         // array textures it was given
    // An array texture of the last write waited for an image to settle.
    bool waiting = false;
};

struct Renderable {
    engine::Entity entity;
    OwnedEntity fe;
    engine::AssetId mesh = 0;
    detail::MaterialBinding binding;
    filament::MaterialInstance* instance = nullptr;
    std::uint8_t layers = 1;
    bool visible = true;
    bool cast = true;
    bool receive = true;
    std::size_t bones = 0;  // fixed when made
};

struct Light {
    engine::Entity entity;
    OwnedEntity fe;
    DirectionalLight value;
    std::optional<SunShadows> shadows;
    engine::GlobalTransform transform;
    bool fresh = true;
};

struct Lamp {
    engine::Entity entity;
    OwnedEntity fe;
    PointLight value;
    engine::Vec3 position;
    bool shown = false;  // in the scene
};

// What a camera's view was last given, so that it is written only on change.
struct CameraKey {
    Camera3d camera;
    engine::GlobalTransform transform;
    std::uint32_t width = 0, height = 0;
    filament::RenderTarget* target = nullptr;
    std::uint8_t layers = 0xff;
    bool operator==(const CameraKey&) const = default;
};

struct Camera {
    engine::Entity entity;
    OwnedEntity fe;  // holds the Filament camera component
    filament::Camera* camera = nullptr;
    Owned<filament::View> view;
    CameraKey key;
    bool written = false;
    bool drawable = false;  // has a target with a size
    Color clear;
    // Whether the target holds what the window would show (the window, an
    // 8-bit image) rather than linear light (a float image): the sky's
    // colour is written as given, so it is handed over encoded or not.
    bool encoded_target = true;
    int order = 0;
    // The camera's own sky and indirect light (SkyBox, EnvironmentLight),
    // made again when the component or a texture under it changes.
    SkyBox sky_value;
    filament::Texture* sky_texture = nullptr;
    Owned<filament::Skybox> sky;
    EnvironmentLight light_value;
    filament::Texture* light_texture = nullptr;
    Owned<filament::IndirectLight> light;
    // The scene effects last written to the view (fog, ambient occlusion).
    std::optional<CameraEffects> effects;
    bool effects_written = false;
};

// A full-screen pass: its own camera, scene and view around one triangle.
struct Pass {
    engine::Entity entity;
    OwnedEntity camera_fe;  // holds the Filament camera component
    filament::Camera* camera = nullptr;
    Owned<filament::Scene> scene;
    Owned<filament::View> view;
    filament::MaterialInstance* instance = nullptr;
    filament::RenderTarget* target = nullptr;
    std::uint32_t width = 0, height = 0;
    bool drawable = false;
    int order = 0;
    int step = 0;
    // The post-processing the pass draws with, when its entity asks for it.
    std::optional<CameraEffects> effects;
    bool effects_written = false;
    OwnedEntity fe;  // the triangle, declared last: it goes first
};

// Bytes Filament reads some time after the call that handed them over.
// Freed by whichever of its owner and Filament's callback lets go last, so
// neither an engine shut down early nor a late callback touches freed memory.
struct Staging {
    std::vector<std::uint8_t> bytes;
    std::atomic<int> refs{1};  // the owner's, plus one per hand-over in flight
    static void release(Staging* s) {
        if (s->refs.fetch_sub(1) == 1) delete s;
    }
};

// The line drawer's one renderable and its buffers, kept across frames.
struct LineDrawer {
    Owned<filament::MaterialInstance> instance;
    Owned<filament::VertexBuffer> vertices;
    Owned<filament::IndexBuffer> indices;
    std::uint32_t capacity = 0;  // segments
    std::vector<Staging*> staging;
    float half_width = -1;
    std::uint8_t layers = 0;
    OwnedEntity fe;  // declared last: the renderable goes before its buffers
    LineDrawer() = default;
    LineDrawer(const LineDrawer&) = delete;
    LineDrawer& operator=(const LineDrawer&) = delete;
    ~LineDrawer() {
        fe.reset();
        for (Staging* s : staging) Staging::release(s);
    }
};

struct OverlayQuad {
    engine::Entity entity;
    OwnedEntity fe;
    Owned<filament::MaterialInstance> instance;
    filament::Texture* texture = nullptr;
    std::uint64_t serial = 0;  // of the image bound; 0: the white default
    Color color;
};

}  // namespace gpu

// Everything the renderer holds, destroyed in reverse order of declaration:
// the engine (declared first) goes last.
struct RenderState {
    // The driver slots held by everything made with the engine, counted by
    // the owners as they make and free (declared first: it outlives them).
    Slots pools;
    // The window outlives the engine: Filament's swap chain draws into it.
    NativeWindow window;
    struct EngineHolder {
        filament::Engine* engine = nullptr;
        ~EngineHolder();
    } holder;
    filament::Engine* engine = nullptr;
    Backend backend = Backend::opengl;
    DeviceLimits device;
    filament::Renderer* renderer = nullptr;  // destroyed by the holder's cleanup
    filament::SwapChain* swap_chain = nullptr;
    void* native_window = nullptr;
    std::uint32_t headless_width = 0, headless_height = 0;
    // Syncs since a frame was last begun (draw_frame resets it).
    std::uint32_t syncs_since_frame = 0;
    // Every material a renderable has been drawn with, and how many were
    // new in the present sync (published through FirstDraws).
    std::unordered_set<const filament::Material*> drawn_materials;
    std::size_t fresh_materials = 0;
    // Bytes the sync put into Filament's command stream (an estimate of
    // the large writes, skin poses above all) since it was last handed to
    // the driver, and how many times it was handed over early.
    std::size_t stream_bytes = 0;
    std::uint64_t stream_handovers = 0;
    bool stream_overflow_warned = false;

    gpu::Owned<filament::Scene> scene;
    gpu::Owned<filament::Scene> overlay_scene;
    gpu::Owned<filament::IndirectLight> ambient;
    gpu::Owned<filament::Skybox> sky;
    // The colour grading of full-screen passes with post-processing on:
    // none (linear, no tone curve). Filament's default would tone-map a
    // picture that the client's own tone step maps again.
    gpu::Owned<filament::ColorGrading> pass_grading;
    AmbientLight ambient_value;
    bool ambient_set = false;

    // Compiled materials by their bytes' address.
    std::map<const std::uint8_t*, gpu::Owned<filament::Material>> materials;
    gpu::Owned<filament::Texture> white, black, flat_normal, clear;
    // Array textures, shared by the materials that show the same images.
    std::map<gpu::ArrayKey, gpu::ImageArray> arrays;
    // One-layer arrays of each fallback, while an array's images load.
    std::map<int, gpu::Owned<filament::Texture>> default_arrays;
    // Some material instance waits for an array's images to settle.
    bool arrays_waiting = false;
    // Arrays stacked this frame: every material that shows one gets the
    // same texture, however many times its images were replaced.
    std::set<gpu::ArrayKey> arrays_fresh;
    // Array textures stacked anew, freed with the retired instances (every
    // material that showed one is written again in the same frame).
    std::vector<gpu::Owned<filament::Texture>> retired_textures;
    // Images taken out of `images` this frame: materials still bound to
    // them are written again later in the sync, which frees these after.
    std::vector<gpu::Image> retired_images;

    std::unordered_map<engine::AssetId, gpu::Mesh> meshes;
    std::unordered_map<engine::AssetId, gpu::Image> images;
    // (kind, asset id) -> instance
    std::map<std::pair<std::size_t, engine::AssetId>, gpu::MaterialEntry> instances;
    // Instances made or replaced since the renderables last looked.
    std::set<std::pair<std::size_t, engine::AssetId>> instances_replaced;
    // Instances the pools had no room for, written again once there is.
    std::set<std::pair<std::size_t, engine::AssetId>> instances_waiting;
    std::set<engine::AssetId> meshes_replaced;
    // Images (re)made this frame and the one before: materials and quads
    // that show them are written again.
    std::set<engine::AssetId> images_replaced;
    // Images the pools had no room for: what shows them shows its default
    // until there is, when they count as replaced.
    std::set<engine::AssetId> images_waiting;
    std::uint64_t last_image_serial = 0;
    std::uint64_t images_epoch = 0;

    // Replaced objects that renderables may still name until the
    // renderable sync has pointed them elsewhere.
    std::vector<gpu::Mesh> retired_meshes;
    std::vector<gpu::Owned<filament::MaterialInstance>> retired_instances;

    std::vector<std::unique_ptr<gpu::Renderable>> renderables;  // by entity index
    std::vector<engine::Entity> pending;  // waiting for a mesh or a material
    // Decorations waiting for room to spare; tried again only when there is.
    std::vector<engine::Entity> decorations_waiting;
    std::size_t decorations_sorted = 0;  // the list's length when last made unique
    bool decoration_warned = false;
    // Dressing has given up renderables to the objects of play (said once).
    bool dressing_yielded = false;
    std::size_t renderable_count = 0;
    // Whether the budget has refused something since nothing last waited
    // for room.
    bool budget_warned = false;
    bool budget_refused = false;     // in the present sync
    bool instances_refused = false;  // in the present sync
    std::vector<gpu::Light> lights;
    std::vector<gpu::Lamp> lamps;
    std::vector<gpu::Camera> cameras;

    // The overlay: an orthographic camera in logical pixels over the window.
    gpu::OwnedEntity overlay_camera_entity;
    filament::Camera* overlay_camera = nullptr;
    gpu::Owned<filament::View> overlay_view;
    gpu::Mesh quad;
    std::vector<gpu::OverlayQuad> quads;
    std::unique_ptr<gpu::LineDrawer> lines;
    // The particle drawers (render/particles/draw.cpp), kept apart from
    // this header.
    std::shared_ptr<void> particles;
    // Full-screen passes and the one triangle they all draw.
    std::vector<gpu::Pass> passes;
    gpu::Mesh triangle;

    // Views of the layers above the renderer (the interface), drawn after
    // the overlay in this order, and their owner: declared last, so that it
    // frees its Filament objects while the engine is still there.
    std::vector<filament::View*> late_views;
    std::shared_ptr<void> late_owner;

    ~RenderState();
};

// Whether `more` driver slots still fit within pool_limits; a refusal is
// remembered for the sync and warned about once while something waits for
// room. `what` names the object refused, for the warning.
bool handle_room(RenderState& rs, const Slots& more, const char* what);
// Whether `more` fits within the pools' limits, without refusing anything.
bool has_handle_room(const RenderState& rs, const Slots& more);
// The same for a texture (within texture_limits), which refuses nothing
// else in the sync (it waits as if it were still loading); and whether one
// would fit.
bool texture_room(RenderState& rs, const Slots& more);
bool has_texture_room(const RenderState& rs);
// The same for a material instance (within instance_limits).
bool instance_room(RenderState& rs, const Slots& more);
// Whether an instance of `more` would fit, refusing nothing.
bool has_instance_room(const RenderState& rs, const Slots& more);
// Whether a decoration may take `more` slots (within decoration_limits),
// warning once when not; and the same question with no warning.
bool decoration_room(RenderState& rs, const Slots& more);
bool has_decoration_room(const RenderState& rs, const Slots& more);

// The bytes of a compiled material as a Filament material (made once).
const filament::Material* material_for(RenderState& rs, const MaterialSource& source);
// The Filament side of an image asset, made or remade from the store when
// needed; null while the asset is absent.
gpu::Image* image_for(engine::World& w, RenderState& rs, engine::AssetId id);
filament::Texture* default_texture(RenderState& rs, DefaultTexture d);
// Filament's sampler for our settings (mipmapped filtering only with mips),
// with no more anisotropy than the device affords.
filament::TextureSampler sampler_of(const Sampler& s, bool has_mips, const DeviceLimits& device);
// The array texture of these images once all have settled (loaded, failed
// or empty), made once and shared; null while one is still loading.
// `name` is the parameter, for the warnings.
gpu::ImageArray* array_for(engine::World& w, RenderState& rs, std::span<const engine::Handle<Image>> images,
                           DefaultTexture fallback, const char* name);
// A one-layer array of the fallback colour.
filament::Texture* default_array(RenderState& rs, DefaultTexture d);
// Whether every image of the array has loaded or failed.
bool array_settled(const engine::World& w, const std::vector<engine::AssetId>& ids);
// Drops array textures no material instance shows any more.
void drop_unused_arrays(RenderState& rs);
// Drops and remakes the Filament side of an image after the asset changed.
void reupload_image(engine::World& w, RenderState& rs, engine::AssetId id);
// Takes the image's Filament side out of use, freed after this frame's
// sync; false when it had none.
bool retire_image(RenderState& rs, engine::AssetId id);
RenderState* render_state(engine::World& w);
// Counts bytes written into Filament's command stream; once they pass what
// the stream can hold safely, hands it to the driver and waits.
void stream_wrote(RenderState& rs, std::size_t bytes);
// Before a write of about `bytes`: hands the stream over and waits when
// what was written since, with it, may not fit what Filament keeps free.
void make_room(RenderState& rs, std::size_t bytes);
// A camera's scene effects on its view (fog, ambient occlusion), or none.
void write_scene_effects(filament::View& view, const CameraEffects* effects);
// A pass's post-processing (on with effects, off without), remade only
// when the effects changed.
void write_pass_effects(RenderState& rs, gpu::Pass& pass, const CameraEffects* effects);
// The sun's shadow settings; the cascade splits as fractions of the far
// plane of the cameras (the farthest).
void write_sun_shadows(RenderState& rs, gpu::Light& light, float camera_far);
struct SyncStats;
SyncStats* sync_stats(engine::World& w);
const RenderState* render_state(const engine::World& w);

}  // namespace render
