#include "render/gpu.h"

#include "logging/logging.h"
#include "render/sync.h"

#include <utils/EntityManager.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace render {

namespace {
std::atomic<std::int64_t> live{0};

// The pools of each live engine. Apps may live on several threads at once
// (tests), each with its engine: the table is shared, each tally is not.
std::mutex pools_mutex;
std::vector<std::pair<const filament::Engine*, Slots*>> pools_by_engine;

Slots* pools_of(const filament::Engine* e) {
    for (auto& [engine, held] : pools_by_engine)
        if (engine == e) return held;
    return nullptr;
}
}  // namespace

std::int64_t live_filament_objects() { return live.load(); }

namespace gpu {

void count_made(const filament::Engine* e, const Slots& slots) {
    ++live;
    if (slots.empty()) return;
    std::lock_guard lock(pools_mutex);
    if (Slots* held = pools_of(e)) *held += slots;
}

void count_freed(const filament::Engine* e, const Slots& slots) {
    --live;
    if (slots.empty()) return;
    std::lock_guard lock(pools_mutex);
    if (Slots* held = pools_of(e)) *held -= slots;
}

void track_pools(const filament::Engine* e, Slots* held) {
    std::lock_guard lock(pools_mutex);
    pools_by_engine.emplace_back(e, held);
}

void untrack_pools(const filament::Engine* e) {
    std::lock_guard lock(pools_mutex);
    std::erase_if(pools_by_engine, [e](const auto& entry) { return entry.first == e; });
}

bool has_samplers(const filament::Material& m) {
    const std::size_t n = m.getParameterCount();
    std::array<filament::Material::ParameterInfo, 64> few;
    std::vector<filament::Material::ParameterInfo> many;
    filament::Material::ParameterInfo* info = few.data();
    if (n > few.size()) {
        many.resize(n);
        info = many.data();
    }
    const std::size_t got = m.getParameters(info, n);
    for (std::size_t i = 0; i < got; ++i)
        if (info[i].isSampler) return true;
    return false;
}

OwnedEntity::OwnedEntity(filament::Engine* e) : engine_(e), e_(utils::EntityManager::get().create()) {
    count_made(engine_, {});
}

OwnedEntity& OwnedEntity::operator=(OwnedEntity&& o) noexcept {
    if (this != &o) {
        reset();
        engine_ = o.engine_;
        e_ = std::exchange(o.e_, utils::Entity{});
        slots_ = std::exchange(o.slots_, Slots{});
    }
    return *this;
}

void OwnedEntity::charge(const Slots& slots) {
    if (e_.isNull() || slots.empty()) return;
    slots_ += slots;
    std::lock_guard lock(pools_mutex);
    if (Slots* held = pools_of(engine_)) *held += slots;
}

void OwnedEntity::reset() {
    if (!e_.isNull()) {
        engine_->destroyCameraComponent(e_);
        engine_->destroy(e_);
        utils::EntityManager::get().destroy(e_);
        count_freed(engine_, slots_);
    }
    e_ = utils::Entity{};
    slots_ = {};
}

}  // namespace gpu

RenderState::EngineHolder::~EngineHolder() {
    if (engine) {
        gpu::untrack_pools(engine);
        filament::Engine::destroy(&engine);
        gpu::count_freed(nullptr, {});
    }
}

RenderState::~RenderState() {
    // Everything that draws into the swap chain goes before it; the
    // members below then free the rest, and the holder the engine.
    late_views.clear();
    late_owner.reset();
    if (lines) {
        scene->remove(lines->fe.get());
        lines.reset();
    }
    passes.clear();
    quads.clear();
    cameras.clear();
    lights.clear();
    lamps.clear();
    renderables.clear();
    instances.clear();
    overlay_view.reset();
    if (engine) {
        if (renderer) {
            engine->destroy(renderer);
            gpu::count_freed(engine, {});
        }
        if (swap_chain) {
            engine->destroy(swap_chain);
            gpu::count_freed(engine, {});
        }
    }
}

RenderWorld::RenderWorld() = default;
RenderWorld::RenderWorld(std::unique_ptr<RenderState> s) : state_(std::move(s)) {}
RenderWorld::RenderWorld(RenderWorld&&) noexcept = default;
RenderWorld& RenderWorld::operator=(RenderWorld&&) noexcept = default;
RenderWorld::~RenderWorld() = default;

SyncStats* sync_stats(engine::World& w) {
    auto* slot = w.resource_slot<SyncStats>();
    return slot ? &slot->value : nullptr;
}

RenderState* render_state(engine::World& w) {
    auto* rw = w.get_resource<RenderWorld>();
    return rw ? rw->state() : nullptr;
}
const RenderState* render_state(const engine::World& w) {
    auto* rw = w.get_resource<RenderWorld>();
    return rw ? rw->state() : nullptr;
}

namespace {

filament::Engine::Backend to_filament(Backend b) {
    switch (b) {
        case Backend::opengl: return filament::Engine::Backend::OPENGL;
        case Backend::vulkan: return filament::Engine::Backend::VULKAN;
        case Backend::noop: return filament::Engine::Backend::NOOP;
    }
    return filament::Engine::Backend::OPENGL;
}

gpu::Owned<filament::Texture> solid_texture(filament::Engine* e, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                            std::uint8_t a, bool srgb) {
    using filament::Texture;
    Texture* t = Texture::Builder()
                     .width(1)
                     .height(1)
                     .levels(1)
                     .sampler(Texture::Sampler::SAMPLER_2D)
                     .format(srgb ? Texture::InternalFormat::SRGB8_A8 : Texture::InternalFormat::RGBA8)
                     .build(*e);
    auto* px = static_cast<std::uint8_t*>(std::malloc(4));
    px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    t->setImage(*e, 0,
                Texture::PixelBufferDescriptor(px, 4, Texture::Format::RGBA, Texture::Type::UBYTE,
                                               [](void* p, size_t, void*) { std::free(p); }));
    return {e, t};
}

}  // namespace

RenderWorld create_render_world(Backend backend, void* native_window, std::uint32_t width, std::uint32_t height) {
    auto rs = std::make_unique<RenderState>();
    rs->backend = backend;
    if (backend == Backend::opengl) {
        rs->device = limits_for(probe_gl_renderer());
        if (rs->device.software)
            logging::info("render", "the renderer draws in software: anisotropic filtering is off",
                          {{"renderer", rs->device.renderer}});
    }
    rs->engine = filament::Engine::create(to_filament(backend));
    if (!rs->engine) return RenderWorld();
    gpu::count_made(nullptr, {});
    rs->holder.engine = rs->engine;
    gpu::track_pools(rs->engine, &rs->pools);
    filament::Engine* e = rs->engine;
    rs->renderer = e->createRenderer();
    gpu::count_made(e, {});
    rs->native_window = native_window;
    rs->headless_width = std::max(width, 1u);
    rs->headless_height = std::max(height, 1u);
    // Readable, so that screenshots can read the window back.
    if (native_window)
        rs->swap_chain = e->createSwapChain(native_window, filament::SwapChain::CONFIG_READABLE);
    else
        rs->swap_chain = e->createSwapChain(rs->headless_width, rs->headless_height, filament::SwapChain::CONFIG_READABLE);
    gpu::count_made(e, {});
    rs->scene = {e, e->createScene()};
    rs->overlay_scene = {e, e->createScene()};
    rs->white = solid_texture(e, 255, 255, 255, 255, true);
    rs->black = solid_texture(e, 0, 0, 0, 255, true);
    rs->flat_normal = solid_texture(e, 128, 128, 255, 255, false);
    rs->clear = solid_texture(e, 0, 0, 0, 0, false);
    return RenderWorld(std::move(rs));
}

const filament::Material* material_for(RenderState& rs, const MaterialSource& source) {
    auto it = rs.materials.find(source.package.data());
    if (it != rs.materials.end()) return it->second.get();
    filament::Material* m =
        filament::Material::Builder().package(source.package.data(), source.package.size()).build(*rs.engine);
    if (!m) logging::error("render", "a compiled material could not be loaded");
    auto& slot = rs.materials[source.package.data()];
    slot = gpu::Owned<filament::Material>(rs.engine, m);
    return m;
}

filament::Texture* default_texture(RenderState& rs, DefaultTexture d) {
    switch (d) {
        case DefaultTexture::white: return rs.white.get();
        case DefaultTexture::black: return rs.black.get();
        case DefaultTexture::flat_normal: return rs.flat_normal.get();
        case DefaultTexture::clear: return rs.clear.get();
    }
    return rs.white.get();
}

filament::TextureSampler sampler_of(const Sampler& s, bool has_mips, const DeviceLimits& device) {
    using TS = filament::TextureSampler;
    auto wrap = [](Wrap w) {
        switch (w) {
            case Wrap::clamp: return TS::WrapMode::CLAMP_TO_EDGE;
            case Wrap::repeat: return TS::WrapMode::REPEAT;
            case Wrap::mirror: return TS::WrapMode::MIRRORED_REPEAT;
        }
        return TS::WrapMode::REPEAT;
    };
    TS::MinFilter min = s.min == Filter::nearest ? TS::MinFilter::NEAREST : TS::MinFilter::LINEAR;
    if (has_mips && s.mipmaps)
        min = s.min == Filter::nearest ? TS::MinFilter::NEAREST_MIPMAP_NEAREST : TS::MinFilter::LINEAR_MIPMAP_LINEAR;
    TS out(min, s.mag == Filter::nearest ? TS::MagFilter::NEAREST : TS::MagFilter::LINEAR);
    out.setWrapModeS(wrap(s.wrap_u));
    out.setWrapModeT(wrap(s.wrap_v));
    out.setWrapModeR(wrap(s.wrap_w));
    if (const std::uint8_t a = granted_anisotropy(s.anisotropy, device); a > 1) out.setAnisotropy(float(a));
    return out;
}


// Copies every level of a pixel image into its texture.
static void write_levels(RenderState& rs, gpu::Image& g, const Image& img) {
    using filament::Texture;
    const auto type = img.encoding == Encoding::float32 ? Texture::Type::FLOAT : Texture::Type::UBYTE;
    for (std::size_t l = 0; l < img.levels.size(); ++l) {
        const auto& px = img.levels[l];
        void* copy = std::malloc(px.size());
        std::memcpy(copy, px.data(), px.size());
        Texture::PixelBufferDescriptor buffer(copy, px.size(), Texture::Format::RGBA, type,
                                              [](void* p, size_t, void*) { std::free(p); });
        if (img.cube) {
            // The six faces one after the other, in Filament's face order.
            const std::size_t face = px.size() / 6;
            Texture::FaceOffsets offsets;
            for (std::size_t f = 0; f < 6; ++f) offsets[f] = f * face;
            g.color->setImage(*rs.engine, l, std::move(buffer), offsets);
        } else {
            g.color->setImage(*rs.engine, l, std::move(buffer));
        }
    }
}

// Makes the Filament side of an image: a texture with its levels, or for a
// render target a colour and a depth texture bound in a render target.
static void upload_image(RenderState& rs, gpu::Image& g, const Image& img) {
    using filament::Texture;
    filament::Engine* e = rs.engine;
    g = gpu::Image{};
    g.serial = ++rs.last_image_serial;
    g.width = img.width;
    g.height = img.height;
    g.encoding = img.encoding;
    if (img.render_target) {
        g.color = {e, Texture::Builder()
                          .width(img.width)
                          .height(img.height)
                          .levels(1)
                          .sampler(Texture::Sampler::SAMPLER_2D)
                          .format(img.encoding == Encoding::srgb     ? Texture::InternalFormat::SRGB8_A8
                                  : img.encoding == Encoding::float32 ? Texture::InternalFormat::RGBA16F
                                                                      : Texture::InternalFormat::RGBA8)
                          .usage(Texture::Usage::COLOR_ATTACHMENT | Texture::Usage::SAMPLEABLE)
                          .build(*e)};
        // A depth that passes read is kept as 32-bit floats: with the
        // reversed depth Filament uses, that keeps far points precise.
        g.depth_sampleable = img.sampleable_depth;
        g.depth = {e, Texture::Builder()
                          .width(img.width)
                          .height(img.height)
                          .levels(1)
                          .sampler(Texture::Sampler::SAMPLER_2D)
                          .format(img.sampleable_depth ? Texture::InternalFormat::DEPTH32F
                                                       : Texture::InternalFormat::DEPTH24)
                          .usage(img.sampleable_depth ? Texture::Usage::DEPTH_ATTACHMENT | Texture::Usage::SAMPLEABLE
                                                      : Texture::Usage::DEPTH_ATTACHMENT)
                          .build(*e)};
        g.target = {e, filament::RenderTarget::Builder()
                           .texture(filament::RenderTarget::AttachmentPoint::COLOR, g.color.get())
                           .texture(filament::RenderTarget::AttachmentPoint::DEPTH, g.depth.get())
                           .build(*e)};
        g.sampler = sampler_of(img.sampler, false, rs.device);
        return;
    }
    const auto levels = static_cast<std::uint8_t>(std::max<std::size_t>(img.levels.size(), 1));
    g.settings = img.sampler;
    g.levels = img.levels.size();
    g.cube = img.cube;
    g.color = {e, Texture::Builder()
                      .width(img.width)
                      .height(img.height)
                      .levels(levels)
                      .sampler(img.cube ? Texture::Sampler::SAMPLER_CUBEMAP : Texture::Sampler::SAMPLER_2D)
                      .format(img.encoding == Encoding::srgb     ? Texture::InternalFormat::SRGB8_A8
                              : img.encoding == Encoding::float32 ? Texture::InternalFormat::RGBA32F
                                                                  : Texture::InternalFormat::RGBA8)
                      .build(*e)};
    write_levels(rs, g, img);
    // Float data is read texel by texel: never filtered between values.
    Sampler sampler = img.sampler;
    if (img.encoding == Encoding::float32) sampler.mag = sampler.min = Filter::nearest, sampler.mipmaps = false;
    g.sampler = sampler_of(sampler, img.levels.size() > 1, rs.device);
}

void stream_wrote(RenderState& rs, std::size_t bytes) {
    // Filament 1.9 keeps the commands of a frame in a ring of 3 MiB and
    // needs 1 MiB of it free whenever it hands them over; it does not check
    // that what was written fits. Writes past that wrap around over
    // commands the driver has not run yet, and the driver then runs the
    // garbage (a draw with freed samplers, a call through a stray pointer).
    // A frame's drawing needs room too, so the sync keeps well under it.
    constexpr std::size_t budget = 512 * 1024;
    rs.stream_bytes += bytes;
    if (rs.stream_bytes < budget) return;
    rs.engine->flushAndWait();
    rs.stream_bytes = 0;
    ++rs.stream_handovers;
}

void make_room(RenderState& rs, std::size_t bytes) {
    // After a hand-over Filament only waits for 1 MiB to be free (the driver
    // may still be behind); after flushAndWait the whole 3 MiB ring is.
    constexpr std::size_t sure_free = 768 * 1024;
    constexpr std::size_t ring = 3 * 1024 * 1024 - 256 * 1024;
    if (rs.stream_bytes + bytes <= sure_free) return;
    // The space of the commands a wait handed over is given back only once
    // the driver is past them, after the wait returned: a second wait, with
    // nothing in between, makes sure the first one's space is free.
    rs.engine->flushAndWait();
    rs.engine->flushAndWait();
    rs.stream_bytes = 0;
    ++rs.stream_handovers;
    if (bytes > ring && !rs.stream_overflow_warned) {
        rs.stream_overflow_warned = true;
        logging::warn("render", fmt::format("a view of {} renderables may not fit in the renderer's command stream; "
                                            "drawing it may fail",
                                            rs.renderable_count));
    }
}

bool retire_image(RenderState& rs, engine::AssetId id) {
    auto it = rs.images.find(id);
    if (it == rs.images.end()) return false;
    rs.retired_images.push_back(std::move(it->second));
    rs.images.erase(it);
    return true;
}

gpu::Image* image_for(engine::World& w, RenderState& rs, engine::AssetId id) {
    auto it = rs.images.find(id);
    if (it != rs.images.end()) return &it->second;
    const auto* store = w.get_resource<engine::Assets<Image>>();
    const Image* img = store ? store->get(id) : nullptr;
    // Layers are uploaded only as the faces of a cube.
    if (!img || !img->valid() || (img->layers != 1 && !img->cube)) return nullptr;
    gpu::Image& g = rs.images[id];
    upload_image(rs, g, *img);
    if (SyncStats* stats = sync_stats(w)) ++stats->images_uploaded;
    return &g;
}

void reupload_image(engine::World& w, RenderState& rs, engine::AssetId id) {
    // New pixels of the same shape and settings go into the texture there
    // is: a picture rewritten while it is shown (the fog of war, ten times a
    // second) keeps the texture its materials hold, and nothing is made or
    // destroyed.
    const auto* store = w.get_resource<engine::Assets<Image>>();
    const Image* img = store ? store->get(id) : nullptr;
    if (auto it = rs.images.find(id); it != rs.images.end() && img && img->valid() && !img->render_target) {
        gpu::Image& g = it->second;
        if (!g.target && g.color && g.width == img->width && g.height == img->height &&
            g.levels == img->levels.size() && g.encoding == img->encoding && g.settings == img->sampler &&
            g.cube == img->cube) {
            write_levels(rs, g, *img);
            if (SyncStats* stats = sync_stats(w)) ++stats->images_uploaded;
            return;
        }
    }
    retire_image(rs, id);
    if (image_for(w, rs, id)) rs.images_replaced.insert(id);
}

}  // namespace render
