/*
 * Turns the draw list into at most one Filament renderable, shown through a view and an
 * orthographic camera of its own. Each frame draw_ui uploads new glyph pixels, then brings the
 * material instances up to date, and only then decides whether to rebuild, since both steps can
 * mark the state dirty. A rebuild makes four vertices and six indices per drawn item and joins
 * neighbours that share a material instance into one batch. The GPU objects live in UiGpu, which
 * the render state holds between frames.
 */
#include "ui/gpu/plugin.h"

#include "render/gpu.h"
#include "render/window.h"
#include "ui/draw_list.h"
#include "ui/node.h"
#include "ui/text/pipeline.h"

#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <filament/Viewport.h>
#include <materials/ui_quad.h>
#include <math/mat4.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace ui {

using engine::World;
namespace fm = filament::math;
namespace gpu = render::gpu;

namespace {

// One corner of a quad. Apart from position, uv and the first half of place, the values are the
// same at all four corners, so items that differ in colour, clip or radii can still share a
// material instance.
struct Vertex {
    fm::float3 position;
    fm::float2 uv;
    fm::float2 kind;  // shader kind, blur
    fm::float4 color;
    // Left, top, right and bottom, measured from the item's own top left corner as place is.
    fm::float4 clip;
    // This corner's offset from the item's top left, then the item's width and height. A blurred
    // shadow starts outside its box: with a blur of 8 and a box of 100 by 40 the first corner
    // holds (-8, -8, 100, 40).
    fm::float4 place;
    fm::float4 radii;
    // Widths in the order left, top, right, bottom. A gradient has no widths and puts its line's
    // direction and length here instead.
    fm::float4 border;
};

// Reaches the shader as a float in Vertex::kind, so these numbers cannot be changed here alone.
enum ShaderKind : int { fill = 0, border = 1, shadow = 2, coverage = 3, gradient = 4 };

// Samples of a gradient along its line, baked into a texture the shader reads.
constexpr std::uint32_t gradient_samples = 256;

// One UI material's instance, its record written once per change.
struct MaterialSlot {
    gpu::Owned<filament::MaterialInstance> instance;
    engine::AssetId texture = 0;
    // The texture last set on the instance, not owned. Null makes bind_texture set it again.
    filament::Texture* bound = nullptr;
    std::uint64_t bound_serial = 0;  // the bound image's (0: the white default)
    bool ready = false;  // false while its texture is loading
};

// Everything the interface made in Filament; the renderer holds it and
// frees it before its engine.
struct UiGpu {
    filament::Engine* engine = nullptr;
    gpu::OwnedEntity camera_entity;
    filament::Camera* camera = nullptr;
    gpu::Owned<filament::Scene> scene;
    gpu::Owned<filament::View> view;
    std::vector<gpu::Owned<filament::Texture>> pages;
    // One quad instance per texture, because an instance holds a single value for its image
    // parameter. The keys are not owned and serve only for comparison, since a texture may be gone
    // before its entry is.
    std::map<filament::Texture*, gpu::Owned<filament::MaterialInstance>> instances;
    std::map<std::pair<std::size_t, engine::AssetId>, MaterialSlot> materials;
    // Instances of removed materials, kept until no renderable names them.
    std::vector<gpu::Owned<filament::MaterialInstance>> retired;
    gpu::OwnedEntity renderable;
    gpu::Owned<filament::VertexBuffer> vertices;
    gpu::Owned<filament::IndexBuffer> indices;
    std::vector<gpu::Owned<filament::Texture>> gradients;  // of the list drawn
    std::uint64_t drawn_version = std::numeric_limits<std::uint64_t>::max();
    // Images the list shows that the renderer did not have yet.
    std::vector<engine::AssetId> waiting;
    // Set when something other than the list changed what must be drawn: glyph pages, material
    // slots or images. It starts true, so the first list is built whatever its version.
    bool dirty = true;

    // The renderable goes first, as Filament does not allow an instance to be destroyed while a
    // renderable uses it. The pages, the view and the scene follow as members in reverse order of
    // declaration, so the view goes before the scene it shows.
    ~UiGpu() {
        drop_renderable();
        instances.clear();
        materials.clear();
        retired.clear();
        camera_entity.reset();
    }
    // Takes the entity out of the scene before destroying it, and destroys it before the buffers
    // it draws from. Before the first build the entity is null and the rest is empty, so the call
    // does nothing.
    void drop_renderable() {
        if (!renderable.get().isNull()) scene->remove(renderable.get());
        renderable.reset();
        vertices.reset();
        indices.reset();
        gradients.clear();
    }
};

// Builds the state on first use and returns the same object afterwards. The cast at the end relies
// on late_owner holding nothing but a UiGpu.
UiGpu& ui_gpu(render::RenderState& rs) {
    if (!rs.late_owner) {
        auto g = std::make_shared<UiGpu>();
        filament::Engine* e = rs.engine;
        g->engine = e;
        g->camera_entity = gpu::OwnedEntity(e);
        g->camera = e->createCamera(g->camera_entity.get());
        g->scene = {e, e->createScene()};
        g->view = {e, e->createView()};
        g->view->setScene(g->scene.get());
        g->view->setCamera(g->camera);
        // Keeps tone mapping away from the interface's colours.
        g->view->setPostProcessingEnabled(false);
        g->view->setShadowingEnabled(false);
        // Lets the views drawn earlier show through wherever the interface leaves its pixels
        // transparent.
        g->view->setBlendMode(filament::View::BlendMode::TRANSLUCENT);
        rs.late_owner = g;
    }
    return *static_cast<UiGpu*>(rs.late_owner.get());
}

// Changes the list only when the view's presence differs from what is asked, so a call every frame
// cannot add it twice.
void show_view(render::RenderState& rs, UiGpu& g, bool shown) {
    auto it = std::find(rs.late_views.begin(), rs.late_views.end(), g.view.get());
    if (shown && it == rs.late_views.end()) rs.late_views.push_back(g.view.get());
    if (!shown && it != rs.late_views.end()) rs.late_views.erase(it);
}

// The glyph pages as 8-bit textures: whole pages after a reset or when new,
// else only the rectangles the atlas added.
void upload_glyphs(UiGpu& g, text::GlyphAtlas& atlas) {
    using filament::Texture;
    const int n = text::GlyphAtlas::page_size;
    // Copies a rectangle of the page into tightly packed rows, as the descriptor states an
    // alignment of 1 and no stride. A piece 10 wide and 4 high at (30, 2) becomes 40 bytes, its
    // first row read from offset 2 * n + 30. Filament reads the copy later, when the atlas may
    // already have changed, and frees it through the callback.
    auto upload = [&](std::size_t page, int x, int y, int w, int h) {
        const auto& src = atlas.pages()[page].pixels;
        auto* copy = static_cast<std::uint8_t*>(std::malloc(std::size_t(w) * h));
        for (int row = 0; row < h; ++row) std::memcpy(copy + std::size_t(row) * w, &src[std::size_t(y + row) * n + x], w);
        g.pages[page]->setImage(*g.engine, 0, x, y, w, h,
                                Texture::PixelBufferDescriptor(copy, std::size_t(w) * h, Texture::Format::R,
                                                               Texture::Type::UBYTE, 1, 0, 0, 0,
                                                               [](void* p, size_t, void*) { std::free(p); }));
    };
    const bool reset = atlas.take_reset();
    auto rects = atlas.take_uploads();
    // After a reset no texture matches the atlas any more. Dropping them all lets the loop below
    // make and fill each page again, and the dirty flag moves the renderable off the old ones.
    if (reset) {
        g.pages.clear();
        g.dirty = true;
    }
    while (g.pages.size() < atlas.pages().size()) {
        const std::size_t page = g.pages.size();
        g.pages.push_back({g.engine, Texture::Builder()
                                         .width(n)
                                         .height(n)
                                         .levels(1)
                                         .sampler(Texture::Sampler::SAMPLER_2D)
                                         .format(Texture::InternalFormat::R8)
                                         .build(*g.engine)});
        // A new page goes up whole, so it does not depend on the queued rectangles. Those that
        // fall on it only repeat pixels already sent.
        upload(page, 0, 0, n, n);
        g.dirty = true;
    }
    for (const auto& u : rects) {
        if (u.page >= g.pages.size()) continue;
        // Rounded outwards so that partly covered pixels are sent too, then held inside the page:
        // an extent from 10.2 to 14.5 becomes 10 to 15. A rectangle left without area is skipped
        // below.
        const int x0 = std::clamp(int(std::floor(u.rect.min.x)), 0, n), y0 = std::clamp(int(std::floor(u.rect.min.y)), 0, n);
        const int x1 = std::clamp(int(std::ceil(u.rect.max.x)), 0, n), y1 = std::clamp(int(std::ceil(u.rect.max.y)), 0, n);
        if (x1 > x0 && y1 > y0) upload(u.page, x0, y0, x1 - x0, y1 - y0);
    }
}

// The gradient's colours along its line in linear light, mixed on the CPU
// in the gradient's space.
filament::Texture* gradient_texture(UiGpu& g, const GradientDraw& gd) {
    using filament::Texture;
    std::vector<float> px(gradient_samples * 4);
    for (std::uint32_t i = 0; i < gradient_samples; ++i) {
        // Samples lie at texel centres, where the texture returns exactly the stored colour: the
        // first at 0.5 / 256, about 0.002, the last at 255.5 / 256, about 0.998.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(gradient_samples);
        const Color c = sample_gradient(gd.stops, t, gd.space);
        px[i * 4 + 0] = c.r, px[i * 4 + 1] = c.g, px[i * 4 + 2] = c.b, px[i * 4 + 3] = c.a;
    }
    gpu::Owned<Texture> tex{g.engine, Texture::Builder()
                                          .width(gradient_samples)
                                          .height(1)
                                          .levels(1)
                                          .sampler(Texture::Sampler::SAMPLER_2D)
                                          .format(Texture::InternalFormat::RGBA32F)
                                          .build(*g.engine)};
    const std::size_t bytes = px.size() * sizeof(float);
    void* copy = std::malloc(bytes);
    std::memcpy(copy, px.data(), bytes);
    tex->setImage(*g.engine, 0,
                  Texture::PixelBufferDescriptor(copy, bytes, Texture::Format::RGBA, Texture::Type::FLOAT,
                                                 [](void* p, size_t, void*) { std::free(p); }));
    // The texture lives until drop_renderable and the caller only borrows it. When the vector
    // grows it moves the owners, not the textures, so pointers returned earlier in the same
    // rebuild stay valid.
    g.gradients.push_back(std::move(tex));
    return g.gradients.back().get();
}

// A run of consecutive quads drawn with one instance, as one primitive of the renderable. The
// range lies in the index buffer that all batches share, six indices to a quad.
struct Batch {
    filament::MaterialInstance* instance = nullptr;
    std::uint32_t first = 0, count = 0;  // indices
};

// The texture a material names bound to its instance: white when it names
// none; not ready while the renderer does not have it yet.
void bind_texture(World& w, render::RenderState& rs, MaterialSlot& slot) {
    filament::Texture* tex = rs.white.get();
    std::uint64_t serial = 0;
    filament::TextureSampler sampler(filament::TextureSampler::MinFilter::LINEAR,
                                     filament::TextureSampler::MagFilter::LINEAR);
    slot.ready = true;
    if (slot.texture != 0) {
        gpu::Image* img = render::image_for(w, rs, slot.texture);
        if (!img || !img->color) {
            // The old binding stays as it was. That does not show, because rebuild leaves out
            // items whose slot is not ready.
            slot.ready = false;
            return;
        }
        tex = img->color.get();
        serial = img->serial;
        sampler = img->sampler;
    }
    // The serial tells a remade image from the old one even if the new texture has the same
    // address. Callers clear bound when the parameter must be set regardless.
    if (tex != slot.bound || serial != slot.bound_serial) {
        slot.instance->setParameter("image", tex, sampler);
        slot.bound = tex;
        slot.bound_serial = serial;
    }
}

// The number of elements in the material's record array, or 0 when it declares none, in which case
// no record is written. A declared record counts as at least one element.
std::uint32_t record_length(const filament::Material* m) {
    std::vector<filament::Material::ParameterInfo> info(m->getParameterCount());
    m->getParameters(info.data(), info.size());
    for (const auto& i : info)
        if (!i.isSampler && std::strcmp(i.name, "record") == 0) return std::max<std::uint32_t>(i.count, 1);
    return 0;
}

// New and changed records into their instances, removed ones retired; the
// time into every instance. Returns whether the renderables must be rebuilt.
bool sync_materials(World& w, render::RenderState& rs, UiGpu& g) {
    bool rebuild = false;
    auto records = w.get_resource_mut<MaterialRecords>();
    const UiMaterialShaders* shaders = w.get_resource<UiMaterialShaders>();
    if (records) {
        // Removals come before uploads, so a material found in both lists ends up with a fresh
        // slot rather than with none.
        for (const MaterialRef& m : records.get().take_removed()) {
            auto it = g.materials.find({m.kind, m.id});
            if (it == g.materials.end()) continue;
            // The renderable on screen may still use this instance, so it cannot be destroyed yet.
            // It waits in retired until rebuild has dropped that renderable.
            g.retired.push_back(std::move(it->second.instance));
            g.materials.erase(it);
            rebuild = true;
        }
        for (auto& up : records.get().take_uploads()) {
            const auto key = std::make_pair(up.material.kind, up.material.id);
            if (!shaders) continue;
            auto shader = shaders->by_kind.find(up.material.kind);
            if (shader == shaders->by_kind.end()) continue;
            const filament::Material* mat = render::material_for(rs, shader->second);
            if (!mat) continue;
            MaterialSlot& slot = g.materials[key];
            if (!slot.instance) {
                slot.instance = {g.engine, mat->createInstance()};
                rebuild = true;
            }
            if (const std::uint32_t n = record_length(mat)) {
                // The record as the shader declares it: cut or padded with zeros.
                std::vector<fm::float4> values(n, fm::float4{0, 0, 0, 0});
                // With n = 4 and a record of 2, elements 0 and 1 are copied and the others stay
                // zero. A record of 6 loses its last two.
                for (std::size_t i = 0; i < std::min<std::size_t>(n, up.record.record.size()); ++i) {
                    const Float4& f = up.record.record[i];
                    values[i] = {f[0], f[1], f[2], f[3]};
                }
                slot.instance->setParameter("record", values.data(), values.size());
            }
            const bool was_ready = slot.ready;
            slot.texture = up.record.texture;
            // The record may name another texture, and a new instance has none set. Clearing bound
            // makes the next call set the parameter in either case.
            slot.bound = nullptr;
            bind_texture(w, rs, slot);
            // Readiness decides whether the material's items get quads at all, so a change either
            // way needs a rebuild. New record values alone do not, since the renderable already
            // refers to the instance.
            if (slot.ready != was_ready) rebuild = true;
        }
    }
    const float time = static_cast<float>(shader_time(w));
    for (auto& [key, slot] : g.materials) {
        // Slots still waiting for a texture ask again each frame. Once any image was replaced,
        // every slot binds anew, because the texture it holds may be the one that went away.
        if (!slot.ready || !rs.images_replaced.empty()) {
            const bool was_ready = slot.ready;
            if (!rs.images_replaced.empty()) slot.bound = nullptr;
            bind_texture(w, rs, slot);
            if (slot.ready != was_ready) rebuild = true;
        }
        // Asked first because Filament treats setting an undeclared parameter as an error, and a
        // material need not use the time.
        if (slot.instance->getMaterial()->hasParameter("ui_time")) slot.instance->setParameter("ui_time", time);
    }
    return rebuild;
}

// Text shadows, outlines and glyphs share a kind because all three sample a glyph page.
// Backgrounds, images and materials fall to the default.
int shader_kind(DrawKind k) {
    switch (k) {
        case DrawKind::border: return border;
        case DrawKind::box_shadow: return shadow;
        case DrawKind::gradient: return gradient;
        case DrawKind::text_shadow:
        case DrawKind::outline:
        case DrawKind::glyph: return coverage;
        default: return fill;
    }
}

void rebuild(World& w, render::RenderState& rs, UiGpu& g, const DrawList& list) {
    // The old renderable has to go first: it uses the instances that are moved, changed or
    // destroyed further down.
    g.drop_renderable();
    g.waiting.clear();
    const filament::TextureSampler linear(filament::TextureSampler::MinFilter::LINEAR,
                                          filament::TextureSampler::MagFilter::LINEAR);
    std::vector<Vertex> verts;
    std::vector<std::uint32_t> idx;
    std::vector<Batch> batches;
    // Instances for the textures shown now, reused where they were; the
    // others go with the old renderable.
    const filament::Material* quad_material = render::material_for(rs, {embedded::ui_quad()});
    std::map<filament::Texture*, gpu::Owned<filament::MaterialInstance>> kept;
    // Finds the texture's instance among those of this rebuild, then among those of the last one,
    // and otherwise makes it. Items with the same texture share the sampler of the first.
    auto quad_instance = [&](filament::Texture* tex, const filament::TextureSampler& sampler) {
        auto k = kept.find(tex);
        if (k != kept.end()) return k->second.get();
        auto old = g.instances.find(tex);
        gpu::Owned<filament::MaterialInstance> mi;
        if (old != g.instances.end()) mi = std::move(old->second);
        else mi = {g.engine, quad_material->createInstance()};
        // Set on reused instances too: a new gradient texture may get the address of a destroyed
        // one and so find its entry, which still names the old texture.
        mi->setParameter("image", tex, sampler);
        return kept.emplace(tex, std::move(mi)).first->second.get();
    };
    const float steps = static_cast<float>(list.items.size() + 1);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        filament::Texture* tex = rs.white.get();
        filament::TextureSampler sampler = linear;
        bool flip = false;
        switch (it.kind) {
            case DrawKind::text_shadow:
            case DrawKind::outline:
            case DrawKind::glyph:
                if (it.texture >= g.pages.size()) continue;
                tex = g.pages[it.texture].get();
                break;
            case DrawKind::image: {
                // Not yet loaded, or failed: nothing.
                gpu::Image* img = render::image_for(w, rs, it.image);
                if (!img || !img->color) {
                    // Noted so that draw_ui can ask for it again on later frames, even when the
                    // list itself stays the same.
                    g.waiting.push_back(it.image);
                    continue;
                }
                tex = img->color.get();
                sampler = img->sampler;
                // What a camera drew lies bottom row first.
                flip = static_cast<bool>(img->target);
                break;
            }
            case DrawKind::gradient:
                // This check also covers the second lookup of the gradient, where the vertices are
                // filled.
                if (it.gradient >= list.gradients.size()) continue;
                tex = gradient_texture(g, list.gradients[it.gradient]);
                break;
            case DrawKind::material: {
                // Without a shader, or while its texture loads: nothing.
                auto m = g.materials.find({it.material.kind, it.material.id});
                if (m == g.materials.end() || !m->second.ready) continue;
                // Null means that the item draws with the material's own instance, whose batch is
                // opened here and not by the quad path below.
                tex = nullptr;
                if (batches.empty() || batches.back().instance != m->second.instance.get())
                    batches.push_back({m->second.instance.get(), static_cast<std::uint32_t>(idx.size()), 0});
                break;
            }
            default:
                break;
        }
        if (tex) {
            // Only the last batch can be continued, because adding to an earlier one would break
            // painter's order. Items with textures A, A, B, A therefore make three batches.
            filament::MaterialInstance* mi = quad_instance(tex, sampler);
            if (batches.empty() || batches.back().instance != mi)
                batches.push_back({mi, static_cast<std::uint32_t>(idx.size()), 0});
        }
        const int kind = shader_kind(it.kind);
        // A blurred shadow reaches past its shape by the blur.
        const float grow = kind == shadow ? it.blur : 0.0f;
        const Rect box = it.rect;
        const Rect quad{box.min - Vec2{grow, grow}, box.max + Vec2{grow, grow}};
        // Moved to the box's own origin. Rect::everything stays at about 1e30 either way, since
        // taking a pixel position from so large a float does not change it.
        const Rect clip{it.clip.min - box.min, it.clip.max - box.min};
        // Later items lie nearer the camera, which looks down -z.
        const float z = -1.0f + static_cast<float>(i + 1) / steps;
        const auto base = static_cast<std::uint32_t>(verts.size());
        const Vec2 corners[4] = {quad.min, {quad.max.x, quad.min.y}, quad.max, {quad.min.x, quad.max.y}};
        const Vec2 uvs[4] = {it.uv.min, {it.uv.max.x, it.uv.min.y}, it.uv.max, {it.uv.min.x, it.uv.max.y}};
        for (int c = 0; c < 4; ++c) {
            // Only the position is transformed. Place, clip, radii and border stay in the item's
            // own upright pixels, so the shader can work out its shape as if it were not rotated
            // or scaled.
            const Vec2 p = it.transform.apply(corners[c]);
            Vertex v;
            v.position = {p.x, p.y, z};
            v.uv = {uvs[c].x, flip ? 1.0f - uvs[c].y : uvs[c].y};
            v.kind = {static_cast<float>(kind), it.blur};
            v.color = {it.color.r, it.color.g, it.color.b, it.color.a};
            v.clip = {clip.min.x, clip.min.y, clip.max.x, clip.max.y};
            v.place = {corners[c].x - box.min.x, corners[c].y - box.min.y, box.width(), box.height()};
            v.radii = {it.radii[0], it.radii[1], it.radii[2], it.radii[3]};
            v.border = {it.border.left, it.border.top, it.border.right, it.border.bottom};
            if (kind == gradient) {
                // The line's direction (an angle of 0 points up, pi/2 right)
                // and length, for the shader to find each fragment's place.
                const GradientDraw& gd = list.gradients[it.gradient];
                // An angle of pi/2 gives the direction (1, 0). The lower bound keeps a gradient on
                // a node without size from having a line of length zero.
                v.border = {std::sin(gd.angle), -std::cos(gd.angle), std::max(gd.length, 1e-3f), 0};
            }
            verts.push_back(v);
        }
        // Two triangles that share the diagonal from top left to bottom right. The second quad has
        // base 4 and gets 4, 5, 6, 4, 6, 7.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
        // Both paths above leave this item's batch at the back, so there is always one to count
        // into.
        batches.back().count += 6;
    }

    // Destroys the instances whose textures are no longer shown, and the next line those of
    // removed materials. This is the moment for it: the old renderable is gone and the new one is
    // not built yet.
    g.instances = std::move(kept);
    g.retired.clear();
    // With nothing to draw the scene stays without a renderable. The return comes after the
    // clean-up, so an empty list releases its old instances too.
    if (batches.empty()) return;

    using filament::VertexAttribute;
    using filament::VertexBuffer;
    using AT = VertexBuffer::AttributeType;
    filament::Engine& e = *g.engine;
    g.vertices = {&e, VertexBuffer::Builder()
                          .vertexCount(static_cast<std::uint32_t>(verts.size()))
                          .bufferCount(1)
                          .attribute(VertexAttribute::POSITION, 0, AT::FLOAT3, offsetof(Vertex, position), sizeof(Vertex))
                          .attribute(VertexAttribute::UV0, 0, AT::FLOAT2, offsetof(Vertex, uv), sizeof(Vertex))
                          .attribute(VertexAttribute::UV1, 0, AT::FLOAT2, offsetof(Vertex, kind), sizeof(Vertex))
                          .attribute(VertexAttribute::COLOR, 0, AT::FLOAT4, offsetof(Vertex, color), sizeof(Vertex))
                          .attribute(VertexAttribute::CUSTOM0, 0, AT::FLOAT4, offsetof(Vertex, clip), sizeof(Vertex))
                          .attribute(VertexAttribute::CUSTOM1, 0, AT::FLOAT4, offsetof(Vertex, place), sizeof(Vertex))
                          .attribute(VertexAttribute::CUSTOM2, 0, AT::FLOAT4, offsetof(Vertex, radii), sizeof(Vertex))
                          .attribute(VertexAttribute::CUSTOM3, 0, AT::FLOAT4, offsetof(Vertex, border), sizeof(Vertex))
                          .build(e)};
    const std::size_t vbytes = verts.size() * sizeof(Vertex);
    // Filament reads the data after this function has returned and the vectors are gone, so both
    // buffers get a heap copy that their callback frees.
    void* vcopy = std::malloc(vbytes);
    std::memcpy(vcopy, verts.data(), vbytes);
    g.vertices->setBufferAt(e, 0, VertexBuffer::BufferDescriptor(vcopy, vbytes, [](void* p, size_t, void*) { std::free(p); }));
    g.indices = {&e, filament::IndexBuffer::Builder()
                         .indexCount(static_cast<std::uint32_t>(idx.size()))
                         .bufferType(filament::IndexBuffer::IndexType::UINT)
                         .build(e)};
    const std::size_t ibytes = idx.size() * sizeof(std::uint32_t);
    void* icopy = std::malloc(ibytes);
    std::memcpy(icopy, idx.data(), ibytes);
    g.indices->setBuffer(e, filament::IndexBuffer::BufferDescriptor(icopy, ibytes, [](void* p, size_t, void*) { std::free(p); }));

    g.renderable = gpu::OwnedEntity(&e);
    filament::RenderableManager::Builder rb(batches.size());
    rb.boundingBox(filament::Box().set(fm::float3{-1e6f, -1e6f, -2}, fm::float3{1e6f, 1e6f, 1}))
        .culling(false)
        .castShadows(false)
        .receiveShadows(false);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        rb.material(i, batches[i].instance);
        rb.geometry(i, filament::RenderableManager::PrimitiveType::TRIANGLES, g.vertices.get(), g.indices.get(),
                    batches[i].first, batches[i].count);
        // Blended primitives are sorted by blend order before their depth;
        // the depth steps above give the same order should that ever tie.
        rb.blendOrder(i, static_cast<std::uint16_t>(std::min<std::size_t>(i, 0xffff)));
    }
    rb.build(e, g.renderable.get());
    // Counted against the renderer's driver pools with everything else.
    g.renderable.charge(render::renderable_slots(batches.size(), false));
    g.scene->addEntity(g.renderable.get());
}

}  // namespace

void draw_ui(World& w) {
    render::RenderState* rs = render::render_state(w);
    if (!rs || !rs->engine) return;
    UiGpu& g = ui_gpu(*rs);
    bool has_camera = false;
    for ([[maybe_unused]] auto [c] : w.query<const UiCamera>()) has_camera = true;
    show_view(*rs, g, has_camera);
    // Glyph uploads and material records are not taken while there is no camera, and the GPU
    // objects are kept for when one returns.
    if (!has_camera) return;

    std::uint32_t pw = rs->headless_width, ph = rs->headless_height;
    if (const render::Window* win = render::primary_window(w)) {
        pw = win->physical_width;
        ph = win->physical_height;
    }
    g.view->setViewport(filament::Viewport(0, 0, pw, ph));
    // Physical pixels, y down, as the draw list gives them.
    g.camera->setProjection(filament::Camera::Projection::ORTHO, 0, std::max<double>(pw, 1), std::max<double>(ph, 1), 0,
                            0, 2.0);

    // Must run before rebuild, which leaves out glyphs whose page has no texture yet.
    if (auto p = w.get_resource_mut<text::TextPipeline>()) upload_glyphs(g, p.get().atlas);
    // Runs even when the list is unchanged, because it also writes the current time into the
    // materials.
    if (sync_materials(w, *rs, g)) g.dirty = true;
    const DrawList* list = w.get_resource<DrawList>();
    // The dirty flag stays set on this path, so a change to glyphs or materials is picked up once
    // there is a list.
    if (!list) return;
    // A remade image has a new texture; a waiting one may have arrived.
    if (!rs->images_replaced.empty()) g.dirty = true;
    for (engine::AssetId id : g.waiting)
        if (render::image_for(w, *rs, id)) g.dirty = true;
    // The version covers changes to the list, the flag changes to the textures and instances
    // beneath it. Either one alone would leave stale quads on screen.
    if (!g.dirty && list->version == g.drawn_version) return;
    rebuild(w, *rs, g, *list);
    g.drawn_version = list->version;
    g.dirty = false;
}

}  // namespace ui
