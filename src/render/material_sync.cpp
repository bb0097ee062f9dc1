// Material kinds and images on the Filament side: the instances the kinds'
// systems write, and the textures of image assets.
#include "render/gpu.h"
#include "render/sync.h"

#include <math/mat3.h>
#include <math/mat4.h>
#include <math/vec3.h>
#include <math/vec4.h>

namespace render {

using engine::AssetEvent;
using engine::AssetEventKind;
using engine::AssetId;
using engine::World;
namespace fm = filament::math;

namespace {

// Carries one write of a material's parameters into the entry's Filament instance, and notes on
// the entry which images and arrays the write asked for. materials_waiting_on_images later reads
// those notes to decide which materials to write again. It holds only references and lives for a
// single put_material call.
class FilamentWriter final : public MaterialWriter {
public:
    FilamentWriter(World& w, RenderState& rs, gpu::MaterialEntry& entry) : w_(w), rs_(rs), entry_(entry) {}
    void set(const char* name, float v) override { mi()->setParameter(name, v); }
    void set(const char* name, Color c) override {
        // The RgbaType overload takes linear colour with straight alpha and multiplies rgb by
        // alpha on the way in: (1, 0.5, 0, 0.5) arrives as (0.5, 0.25, 0, 0.5). set_vec4 passes
        // its four numbers unchanged, so a colour sent through it would come out differently.
        mi()->setParameter(name, filament::RgbaType::LINEAR, fm::float4{c.r, c.g, c.b, c.a});
    }
    void set_rgb(const char* name, float r, float g, float b) override { mi()->setParameter(name, fm::float3{r, g, b}); }
    void set(const char* name, const UvTransform& t) override {
        // mat3f takes columns, so the matrix times (u, v, 1) gives u' = a*u + b*v + tx and v' =
        // c*u + d*v + ty.
        mi()->setParameter(name, fm::mat3f(fm::float3{t.a, t.c, 0}, fm::float3{t.b, t.d, 0}, fm::float3{t.tx, t.ty, 1}));
    }
    void set_vec4(const char* name, const std::array<float, 4>& v) override {
        mi()->setParameter(name, fm::float4{v[0], v[1], v[2], v[3]});
    }
    void set_uint(const char* name, std::uint32_t v) override { mi()->setParameter(name, v); }
    void set_mat4(const char* name, const std::array<float, 16>& m) override {
        fm::mat4f f;
        // The array is column-major like mat4f: c = 3, r = 1 reads m[13], the y of the translation
        // column.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) f[c][r] = m[static_cast<std::size_t>(c * 4 + r)];
        mi()->setParameter(name, f);
    }
    void texture(const char* name, const engine::Handle<Image>& image, DefaultTexture fallback) override {
        filament::Texture* tex = nullptr;
        filament::TextureSampler sampler(filament::TextureSampler::MinFilter::LINEAR,
                                         filament::TextureSampler::MagFilter::LINEAR);
        if (image) {
            // Noted before the lookup, so that a material whose image has no texture yet is still
            // found when that image turns up in images_replaced.
            entry_.images.push_back(image.id());
            if (gpu::Image* g = image_for(w_, rs_, image.id())) {
                tex = g->color.get();
                sampler = g->sampler;
            }
        }
        if (!tex) tex = default_texture(rs_, fallback);
        // Set even when only the fallback is at hand: the instance is reused between writes and
        // would otherwise keep pointing at the texture of an earlier one.
        mi()->setParameter(name, tex, sampler);
    }
    void texture_array(const char* name, std::span<const engine::Handle<Image>> images, DefaultTexture fallback) override {
        for (const auto& h : images)
            if (h) entry_.images.push_back(h.id());
        filament::Texture* tex = nullptr;
        filament::TextureSampler sampler(filament::TextureSampler::MinFilter::LINEAR,
                                         filament::TextureSampler::MagFilter::LINEAR);
        if (gpu::ImageArray* a = array_for(w_, rs_, images, fallback, name)) {
            gpu::ArrayKey key{{}, static_cast<int>(fallback)};
            // The key lists the layers in order, with 0 for an empty handle, so gaps count: [A,
            // none, B] becomes {A, 0, B} and differs from [A, B].
            for (const auto& h : images) key.first.push_back(h ? h.id() : 0);
            entry_.arrays.push_back(std::move(key));
            tex = a->texture.get();
            sampler = a->sampler;
        } else {
            // The entry's flag marks this material; the shared one keeps
            // materials_waiting_on_images looking even in frames where no image changed.
            entry_.waiting = true;
            rs_.arrays_waiting = true;
            tex = default_array(rs_, fallback);
        }
        mi()->setParameter(name, tex, sampler);
    }
    void depth_texture(const char* name, const engine::Handle<Image>& image) override {
        filament::Texture* tex = nullptr;
        filament::TextureSampler sampler(filament::TextureSampler::MinFilter::NEAREST,
                                         filament::TextureSampler::MagFilter::NEAREST);
        if (image) {
            entry_.images.push_back(image.id());
            // An image without a depth texture, or with one that cannot be sampled, is treated
            // like a missing image and reads as black.
            if (gpu::Image* g = image_for(w_, rs_, image.id()); g && g->depth && g->depth_sampleable) tex = g->depth.get();
        }
        if (!tex) tex = default_texture(rs_, DefaultTexture::black);
        mi()->setParameter(name, tex, sampler);
    }
    void mask_threshold(float t) override { mi()->setMaskThreshold(t); }
    // Filament's depth is reversed: a positive offset is nearer.
    void depth_bias(float bias) override { mi()->setPolygonOffset(0.0f, bias); }

private:
    // Dereferenced unchecked by the setters: put_material makes the instance before it builds a
    // writer.
    filament::MaterialInstance* mi() { return entry_.instance.get(); }
    World& w_;
    RenderState& rs_;
    gpu::MaterialEntry& entry_;
};

}  // namespace

// --- material kinds

namespace detail {

bool renderer_ready(const World& w) { return render_state(w) != nullptr; }

void put_material(World& w, std::size_t kind, AssetId id, const MaterialSource& source, const WriteFn& write) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    const filament::Material* m = material_for(*rs, source);
    if (!m) return;
    // Inserts an empty entry on first use, so has_material answers true from here on, even while
    // there is no instance.
    auto& entry = rs->instances[{kind, id}];
    // With the same material the instance stays and is rewritten in place, so renderables bound to
    // it need no rebinding.
    if (!entry.instance || entry.material != m) {
        if (entry.instance) {
            // Renderables may still be bound to the old instance, so it is set aside rather than
            // destroyed here.
            rs->retired_instances.push_back(std::move(entry.instance));
            rs->instances_replaced.insert({kind, id});
        }
        entry.material = m;
        // Without room the entry stays, empty: what is drawn with it waits,
        // and the kind writes it again once there is room.
        if (rs->instances_refused || !instance_room(*rs, instance_slots(gpu::has_samplers(*m)))) {
            rs->instances_waiting.insert({kind, id});
            return;
        }
        rs->instances_waiting.erase({kind, id});
        entry.instance = {rs->engine, m->createInstance()};
        rs->instances_replaced.insert({kind, id});
    }
    // The write below lists its images and arrays afresh. Left in place, old ids would have the
    // material rewritten for images it no longer uses.
    entry.images.clear();
    const bool had_arrays = !entry.arrays.empty();
    entry.arrays.clear();
    entry.waiting = false;
    FilamentWriter fw(w, *rs, entry);
    write(fw);
    // Has to follow the write, when entry.arrays again names the arrays this material still uses.
    if (had_arrays) drop_unused_arrays(*rs);
    if (SyncStats* s = sync_stats(w)) ++s->materials_written;
}

void drop_material(World& w, std::size_t kind, AssetId id) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    auto it = rs->instances.find({kind, id});
    if (it == rs->instances.end()) return;
    // Renderables still point at it until the renderable sync, which runs
    // next, unbinds them; it is freed after that.
    if (it->second.instance) rs->retired_instances.push_back(std::move(it->second.instance));
    // Read before the erase, which destroys the entry; the drop itself waits until the entry's
    // keys no longer count as a use.
    const bool had_arrays = !it->second.arrays.empty();
    rs->instances.erase(it);
    rs->instances_waiting.erase({kind, id});
    rs->instances_replaced.insert({kind, id});
    if (had_arrays) drop_unused_arrays(*rs);
}

bool has_material(const World& w, std::size_t kind, AssetId id) {
    const RenderState* rs = render_state(w);
    return rs && rs->instances.count({kind, id});
}

// Gathers the ids of one kind that need writing again, for one of three reasons: no room for an
// instance earlier, an array whose images have now settled, or a replaced image. The caller does
// the writing through put_material.
std::vector<AssetId> materials_waiting_on_images(World& w, std::size_t kind) {
    std::vector<AssetId> out;
    RenderState* rs = render_state(w);
    if (!rs) return out;
    // Instances that found no room are tried again while there may be some
    // (one refused this frame stops the rest until the next).
    if (!rs->instances_waiting.empty() && !rs->instances_refused && has_instance_room(*rs, instance_slots(true))) {
        // The set is ordered by kind, then id, so one kind is a single run: from {1,5}, {2,3},
        // {2,9}, {3,1}, kind 2 yields 3 and 9.
        for (auto it = rs->instances_waiting.lower_bound({kind, 0});
             it != rs->instances_waiting.end() && it->first == kind; ++it)
            out.push_back(it->second);
    }
    if (rs->images_replaced.empty() && !rs->arrays_waiting) return out;
    for (auto& [key, entry] : rs->instances) {
        // Entries without an instance are the business of the loop above; skipping them here keeps
        // an id from being listed twice.
        if (key.first != kind || !entry.instance) continue;
        // An array whose last image failed to load hears of it from no
        // image event: it is looked at again each frame until all settled.
        if (entry.waiting && array_settled(w, entry.images)) {
            out.push_back(key.second);
            continue;
        }
        if (rs->images_replaced.empty()) continue;
        for (AssetId img : entry.images)
            if (rs->images_replaced.count(img)) {
                out.push_back(key.second);
                // One replaced image is enough; going on would list the material once per image.
                break;
            }
    }
    return out;
}

}  // namespace detail

// --- images

void sync_images(World& w, engine::Local<std::uint64_t> cursor) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    // Holds the changes of one run only, so materials_waiting_on_images must be asked after this
    // function and before its next run.
    rs->images_replaced.clear();
    rs->arrays_fresh.clear();
    if (rs->arrays_waiting) {
        rs->arrays_waiting = false;
        // Writers only ever raise the flag; it is lowered here, once no entry is waiting any more.
        for (const auto& [key, entry] : rs->instances) rs->arrays_waiting = rs->arrays_waiting || entry.waiting;
    }
    const auto* messages = w.get_resource<engine::Messages<AssetEvent<Image>>>();
    if (!messages) return;
    // The cursor outlives the call, so the reader goes on where the last run stopped.
    engine::MessageReader<AssetEvent<Image>> reader(messages, &*cursor);
    while (const AssetEvent<Image>* e = reader.next()) {
        if (e->kind == AssetEventKind::removed) {
            // Nothing shows it any more (the last strong handle went), but a
            // material may still name it: it falls back to its default.
            if (retire_image(*rs, e->id)) rs->images_replaced.insert(e->id);
        } else if (e->kind == AssetEventKind::modified || rs->images.count(e->id)) {
            reupload_image(w, *rs, e->id);
        } else {
            // A new image with no GPU copy is not uploaded here. Its id is only noted, and the
            // materials naming it look it up when they are written again.
            rs->images_replaced.insert(e->id);
        }
    }
}

}  // namespace render
