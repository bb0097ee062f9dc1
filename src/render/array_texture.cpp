// Array textures on the Filament side: the layers stacked once every image
// settled, shared by every material instance that shows the same images.
#include "engine/assets.h"
#include "logging/logging.h"
#include "render/gpu.h"
#include "render/image_array.h"
#include "render/sync.h"

#include <cstdlib>
#include <cstring>

namespace render {

namespace {

// What an array may do about one layer: use its pixels, wait for them, or stop waiting and show
// the fallback.
enum class Layer { ready, pending, failed };

// The store is asked first, so an image that is already there counts as ready whatever the server
// says about it, even with no server at all.
Layer state_of(const engine::World& w, engine::AssetId id) {
    const auto* store = w.get_resource<engine::Assets<Image>>();
    if (store && store->get(id)) return Layer::ready;
    const auto* server = w.get_resource<engine::AssetServer>();
    if (!server) return Layer::failed;
    switch (server->load_state(id)) {
        case engine::LoadState::loading: return Layer::pending;
        // Loaded but not yet moved into the store: it arrives this frame.
        case engine::LoadState::loaded: return Layer::pending;
        case engine::LoadState::failed:
        // Nothing is loading such an image, so calling it pending would hold the whole array back
        // with no end in sight.
        case engine::LoadState::not_loaded: return Layer::failed;
    }
    return Layer::failed;
}

std::string shown_path(const engine::World& w, engine::AssetId id) {
    if (const auto* server = w.get_resource<engine::AssetServer>())
        if (auto p = server->path(id)) return *p;
    return "image " + std::to_string(id);
}

// An sRGB picture's bytes go up as they are, into a plain 8-bit array: this
// Filament draws sRGB 2D arrays black, so the material decodes them.
gpu::Owned<filament::Texture> upload(RenderState& rs, const Image& img) {
    using filament::Texture;
    filament::Engine* e = rs.engine;
    // At least one level is requested from the builder, even for an image whose level list is
    // empty.
    const auto levels = static_cast<std::uint8_t>(std::max<std::size_t>(img.levels.size(), 1));
    const bool floats = img.encoding == Encoding::float32;
    gpu::Owned<Texture> tex{e, Texture::Builder()
                                   .width(img.width)
                                   .height(img.height)
                                   .depth(img.layers)
                                   .levels(levels)
                                   .sampler(Texture::Sampler::SAMPLER_2D_ARRAY)
                                   .format(floats ? Texture::InternalFormat::RGBA32F : Texture::InternalFormat::RGBA8)
                                   .build(*e)};
    std::uint32_t w = img.width, h = img.height;
    for (std::size_t l = 0; l < img.levels.size(); ++l) {
        const auto& px = img.levels[l];
        // Filament takes the pixels later, on its own thread, when `img` may be gone. The upload
        // therefore owns a copy, which the callback frees once Filament is done with it.
        void* copy = std::malloc(px.size());
        std::memcpy(copy, px.data(), px.size());
        // One call fills a whole mip level: `px` holds all layers of that level one after another,
        // each `w` by `h`.
        tex->setImage(*e, l, 0, 0, 0, w, h, img.layers,
                      Texture::PixelBufferDescriptor(copy, px.size(), Texture::Format::RGBA,
                                                     floats ? Texture::Type::FLOAT : Texture::Type::UBYTE,
                                                     [](void* p, size_t, void*) { std::free(p); }));
        // Each side halves on its own and stops at 1, as mip sizes do: 8x2 is followed by 4x1, 2x1
        // and 1x1.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return tex;
}

}  // namespace

// Settled does not mean loaded: failed images and empty handles (id 0) count too, as waiting would
// not change them.
bool array_settled(const engine::World& w, const std::vector<engine::AssetId>& ids) {
    for (engine::AssetId id : ids)
        if (id && state_of(w, id) == Layer::pending) return false;
    return true;
}

// Made on first use and kept in its slot, one per kind of default. A single null layer makes
// `stack_layers` fill it with the fallback. The slot keeps ownership of the texture returned.
filament::Texture* default_array(RenderState& rs, DefaultTexture d) {
    auto& slot = rs.default_arrays[static_cast<int>(d)];
    if (!slot) {
        const Image* none[] = {nullptr};
        slot = upload(rs, stack_layers(none, d).image);
    }
    return slot.get();
}

// Returns null while an image is still loading, so the caller has to ask again later. Otherwise
// the array is found or built; `rs.arrays` owns it, and the pointer holds only until the entry is
// erased.
gpu::ImageArray* array_for(engine::World& w, RenderState& rs, std::span<const engine::Handle<Image>> images,
                           DefaultTexture fallback, const char* name) {
    // Layer order and fallback are part of the key: the same images in another order, or with
    // another default, make a separate array.
    gpu::ArrayKey key{{}, static_cast<int>(fallback)};
    for (const auto& h : images) key.first.push_back(h ? h.id() : 0);
    if (!array_settled(w, key.first)) return nullptr;
    bool stale = false;
    for (engine::AssetId id : key.first) stale = stale || (id && rs.images_replaced.count(id));
    if (auto it = rs.arrays.find(key); it != rs.arrays.end()) {
        // An array in `arrays_fresh` was already built from the replaced images. Without this
        // check, a second material sharing it would retire and upload it again.
        if (!stale || rs.arrays_fresh.count(key)) return &it->second;
        // Other materials may still be bound to it until they are written
        // again later in this sync.
        rs.retired_textures.push_back(std::move(it->second.texture));
        rs.arrays.erase(it);
    }
    const auto* store = w.get_resource<engine::Assets<Image>>();
    std::vector<const Image*> layers;
    for (engine::AssetId id : key.first) {
        const Image* img = id && store ? store->get(id) : nullptr;
        if (!img)
            logging::warn("render", fmt::format("texture array {}: {} did not load; its layer {} shows the fallback", name,
                                                id ? shown_path(w, id) : std::string("(no image)"), layers.size()));
        // Missing images are pushed as null to keep the positions in step: layer 2 must remain
        // `key.first[2]`, which the warning about scaled layers below relies on.
        layers.push_back(img);
    }
    Stacked s = stack_layers(layers, fallback);
    for (std::size_t i : s.resampled)
        logging::warn("render", fmt::format("texture array {}: {} is not {}x{} like the first layer; scaled to it", name,
                                            shown_path(w, key.first[i]), s.image.width, s.image.height));
    gpu::ImageArray& a = rs.arrays[key];
    a.texture = upload(rs, s.image);
    Sampler sampler = s.image.sampler;
    // Not every GPU can filter 32-bit float textures linearly, so these are sampled at the nearest
    // texel and without mipmaps.
    if (s.image.encoding == Encoding::float32) sampler.mag = sampler.min = Filter::nearest, sampler.mipmaps = false;
    a.sampler = sampler_of(sampler, s.image.levels.size() > 1, rs.device);
    rs.arrays_fresh.insert(key);
    if (SyncStats* stats = sync_stats(w)) ++stats->images_uploaded;
    return &a;
}

// Collects the keys the material instances still name, then removes the arrays outside that set.
// The `arrays` lists of the instances must be up to date before this runs, or an array still in
// use is taken for unused.
void drop_unused_arrays(RenderState& rs) {
    if (rs.arrays.empty()) return;
    std::set<gpu::ArrayKey> used;
    for (const auto& [key, entry] : rs.instances)
        for (const auto& a : entry.arrays) used.insert(a);
    for (auto it = rs.arrays.begin(); it != rs.arrays.end();) {
        if (used.count(it->first)) {
            ++it;
            continue;
        }
        // Retired and not destroyed on the spot, for the same reason as in `array_for`: a material
        // may still be bound to the texture.
        rs.retired_textures.push_back(std::move(it->second.texture));
        it = rs.arrays.erase(it);
    }
}

}  // namespace render
