// The reader trusts nothing in the file: every index, accessor and count is
// checked before a byte is read, so a malformed file is an error value.
#include "render/gltf/gltf.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace render::gltf {

namespace {

namespace tg = tinygltf;
using engine::Handle;
using Err = core::Unexpected<std::string>;

// Reserves a fresh asset id, written to `id`, and returns a strong handle to it before any store
// holds the value. When the context has no queue for this kind, the handle gets one of its own.
template <class T>
Handle<T> handle_in(const std::shared_ptr<engine::detail::DropQueue>& queue, engine::AssetId& id) {
    id = engine::detail::next_asset_id();
    auto q = queue ? queue : std::make_shared<engine::detail::DropQueue>();
    return Handle<T>::strong(std::make_shared<engine::detail::StrongRef>(id, std::move(q)));
}

// Builds an error text, not a format: fmt("node", 3, "is its own ancestor") gives "node 3: is its
// own ancestor".
std::string fmt(const char* what, std::size_t i, const std::string& reason) {
    return std::string(what) + " " + std::to_string(i) + ": " + reason;
}

// Typed elements of one accessor, every byte of them inside its buffer.
struct View {
    // Points at the first element inside the tinygltf model's buffer, so a View must not outlive
    // that model.
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next, at least the size of an
    // element.
    std::size_t stride = 0;
    // One of the TINYGLTF_COMPONENT_TYPE_ constants.
    int component = 0;
    std::size_t width = 0;  // components per element
    bool normalized = false;
};

// Follows the chain from accessor to buffer view to buffer and checks each index before using it.
// The element readers below do no bounds checks of their own and depend on the ones made here.
core::Result<View, std::string> view_of(const tg::Model& m, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        return Err("accessor " + std::to_string(index) + " does not exist");
    const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (a.sparse.isSparse) return Err(name + " is sparse, which is not supported");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        return Err(name + " has no buffer view");
    const tg::BufferView& bv = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m.buffers.size())
        return Err(name + " names a buffer that does not exist");
    const auto& buf = m.buffers[static_cast<std::size_t>(bv.buffer)].data;
    const int csize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int ncomp = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (csize <= 0 || ncomp <= 0) return Err(name + " has an unknown component or element type");
    const std::size_t elem = static_cast<std::size_t>(csize) * static_cast<std::size_t>(ncomp);
    // A stride of 0 means tightly packed elements; interleaved data gives its own.
    const std::size_t stride = bv.byteStride ? bv.byteStride : elem;
    if (stride < elem) return Err(name + " has a stride shorter than its element");
    // Subtracts instead of adding offset and length, as a sum of two huge values could wrap round
    // and pass. With a buffer of 100 bytes and an offset of 40, at most 60 bytes are left.
    if (bv.byteOffset > buf.size() || bv.byteLength > buf.size() - bv.byteOffset)
        return Err(name + "'s buffer view reaches past its buffer");
    if (a.count > 0) {
        const std::size_t n = a.count;
        // The division bounds n first, so that the product after it cannot overflow. The last
        // element needs only its own size, not a whole stride. In a view of 100 bytes with offset
        // 4 and elements and stride of 12, 8 elements end at exactly 100 and pass; 9 get through
        // the division (8 > 96 / 12 is false) but would end at 112 and are refused.
        if (a.byteOffset > bv.byteLength || n - 1 > (bv.byteLength - a.byteOffset) / stride ||
            a.byteOffset + (n - 1) * stride + elem > bv.byteLength)
            return Err(name + " reaches past its buffer view");
    }
    View v;
    v.data = buf.data() + bv.byteOffset + a.byteOffset;
    v.count = a.count;
    v.stride = stride;
    v.component = a.componentType;
    v.width = static_cast<std::size_t>(ncomp);
    v.normalized = a.normalized;
    return v;
}

// Copies the bytes instead of casting the pointer, because offsets and strides come from the file
// and need not be aligned for T.
template <class T>
T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads the one component at `p`. Normalised integers map to 0..1 or -1..1, others keep their
// number: an unsigned byte of 255 gives 1 when normalised and 255 when not.
float component_float(const View& v, const std::uint8_t* p) {
    switch (v.component) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return v.normalized ? load<std::uint8_t>(p) / 255.0f : load<std::uint8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return v.normalized ? load<std::uint16_t>(p) / 65535.0f : load<std::uint16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The lowest value falls just outside the range, as -128 / 127 is about -1.008, so it
            // is clamped to -1.
            return v.normalized ? std::max(load<std::int8_t>(p) / 127.0f, -1.0f) : load<std::int8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return v.normalized ? std::max(load<std::int16_t>(p) / 32767.0f, -1.0f) : load<std::int16_t>(p);
        default: return 0;
    }
}

// Reads a whole accessor into one flat array, `width` floats per element, so element i starts at i
// * width. Callers get the element count back by dividing the size by `width`.
core::Result<std::vector<float>, std::string> floats(const tg::Model& m, int index, std::size_t width) {
    auto v = view_of(m, index);
    if (!v) return Err(v.error());
    if (v->width != width) return Err("accessor " + std::to_string(index) + " has " + std::to_string(v->width) +
                                      " components, not " + std::to_string(width));
    if (v->component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT || v->component == TINYGLTF_COMPONENT_TYPE_DOUBLE)
        return Err("accessor " + std::to_string(index) + " has a component type floats cannot come from");
    const int csize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(v->component));
    // The size is bounded by the file: view_of has shown that this many elements fit into the
    // buffer, so a made-up count cannot ask for more memory than its bytes justify.
    std::vector<float> out(v->count * width);
    for (std::size_t i = 0; i < v->count; ++i)
        for (std::size_t c = 0; c < width; ++c) {
            const float f = component_float(*v, v->data + i * v->stride + c * static_cast<std::size_t>(csize));
            // Stops NaN and infinity here, so that positions, weights, matrices and animation keys
            // need no such test later.
            if (!std::isfinite(f)) return Err("accessor " + std::to_string(index) + " holds a number that is not finite");
            out[i * width + c] = f;
        }
    return out;
}

// The counterpart of floats for joint and vertex indices. Unsigned bytes, shorts and ints are
// widened to 32 bits, and the normalised flag plays no part.
core::Result<std::vector<std::uint32_t>, std::string> integers(const tg::Model& m, int index, std::size_t width) {
    auto v = view_of(m, index);
    if (!v) return Err(v.error());
    if (v->width != width) return Err("accessor " + std::to_string(index) + " has the wrong element type");
    std::vector<std::uint32_t> out(v->count * width);
    const int csize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(v->component));
    for (std::size_t i = 0; i < v->count; ++i)
        for (std::size_t c = 0; c < width; ++c) {
            const std::uint8_t* p = v->data + i * v->stride + c * static_cast<std::size_t>(csize);
            std::uint32_t x = 0;
            switch (v->component) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: x = load<std::uint8_t>(p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: x = load<std::uint16_t>(p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: x = load<std::uint32_t>(p); break;
                default: return Err("accessor " + std::to_string(index) + " does not hold unsigned integers");
            }
            out[i * width + c] = x;
        }
    return out;
}

engine::Transform transform_of(const tg::Node& n) {
    // A matrix wins over separate translation, rotation and scale. Without one, each part the file
    // leaves out keeps the default of engine::Transform.
    if (n.matrix.size() == 16) {
        Mat4 m{};
        for (int i = 0; i < 16; ++i) m[i] = float(n.matrix[i]);
        return decompose(m);
    }
    engine::Transform t;
    if (n.translation.size() == 3) t.translation = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    // Both sides order a quaternion x, y, z, w.
    if (n.rotation.size() == 4)
        t.rotation = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
    if (n.scale.size() == 3) t.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    return t;
}

bool keep_raw_image(tg::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
    // Decoded later by our own image reader; width -1 marks the raw bytes.
    if (size < 0) return false;
    // Keeps the encoded file bytes, where tinygltf's own loader would leave pixels; decode_png
    // gets them in this form.
    image->image.assign(bytes, bytes + size);
    image->width = -1;
    return true;
}

// External files are not read here: buffers must be embedded, and images
// are loaded through the asset server, which keeps them inside the root.
bool no_file(const std::string&, void*) { return false; }
std::string same_path(const std::string& p, void*) { return p; }
bool no_read(std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
    if (err) *err += "external file " + p + " is not read";
    return false;
}
bool no_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not supported";
    return false;
}

// Keeps the whole message, on one line: trailing newlines and spaces go, and inner newlines become
// semicolons, so "a\nb\n" gives "a;b". An empty message gets a general text, so that an error is
// not blank.
std::string first_line(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    for (char& c : s)
        if (c == '\n') c = ';';
    return s.empty() ? "unreadable glTF" : s;
}

}  // namespace

// Parses with tinygltf, then converts in the order of dependence: images, materials, meshes,
// nodes, scenes, skins, animations. The Gltf gets handles while the values wait in Pending under
// the same ids. Each list of the Gltf keeps the file's order and length, so the file's indices can
// be copied as they are; only the primitives within a mesh may be fewer. The first error ends the
// read and drops everything made so far.
core::Result<Gltf, std::string> read(std::span<const std::uint8_t> bytes, const ReadContext& ctx) {
    // tinygltf takes the length as an unsigned int, so a longer file would be cut by the cast
    // below.
    if (bytes.size() > std::numeric_limits<unsigned>::max()) return Err("the file is too large");
    tg::TinyGLTF loader;
    // Both hooks must be set before the load call, which is when tinygltf uses them.
    loader.SetImageLoader(&keep_raw_image, nullptr);
    loader.SetFsCallbacks(tg::FsCallbacks{&no_file, &same_path, &no_read, &no_write, nullptr});
    tg::Model m;
    std::string err, warn;
    bool ok = false;
    const auto n = static_cast<unsigned>(bytes.size());
    try {
        // A binary glTF starts with these four bytes; anything else is tried as JSON. The length
        // test comes first so that memcmp does not read past a shorter input.
        if (n >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
            ok = loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), n, "");
        } else {
            ok = loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(bytes.data()), n, "");
        }
    } catch (const std::exception& e) {
        return Err(std::string("unreadable glTF: ") + e.what());
    }
    if (!ok) return Err(first_line(err));

    Gltf g;
    auto pending = std::make_shared<Pending>();

    // Images: the encoding follows the use (normal maps are linear data).
    std::vector<bool> linear(m.images.size(), false);
    // Goes from a texture index to its image index. A texture that is absent (-1) or out of range
    // gives nothing, so the material is left without that map and the file is still accepted.
    auto image_of_texture = [&](int tex) -> std::optional<std::size_t> {
        if (tex < 0 || static_cast<std::size_t>(tex) >= m.textures.size()) return std::nullopt;
        const int src = m.textures[static_cast<std::size_t>(tex)].source;
        if (src < 0 || static_cast<std::size_t>(src) >= m.images.size()) return std::nullopt;
        return static_cast<std::size_t>(src);
    };
    // Runs over all materials before any image is decoded, because the use decides the encoding.
    // An image used both as a normal map and as a colour counts as linear for both.
    for (const auto& mat : m.materials)
        if (auto i = image_of_texture(mat.normalTexture.index)) linear[*i] = true;
    // Each branch adds exactly one handle, if need be an empty one, so that g.images has the same
    // indices as the file; the materials below look their textures up by those indices.
    for (std::size_t i = 0; i < m.images.size(); ++i) {
        const tg::Image& im = m.images[i];
        if (im.width == -1) {
            auto decoded = decode_png(im.image, "image " + std::to_string(i));
            if (!decoded) return Err(decoded.error());
            decoded->encoding = linear[i] ? Encoding::linear : Encoding::srgb;
            // Filled in by handle_in on the next line, so the handle must be made in a statement
            // before the one that stores the value under the id.
            engine::AssetId id = 0;
            g.images.push_back(handle_in<Image>(ctx.images, id));
            pending->images.emplace_back(id, std::move(*decoded));
        } else if (!im.uri.empty() && ctx.load_image) {
            g.images.push_back(ctx.load_image(im.uri));
        } else {
            g.images.emplace_back();
        }
    }

    for (std::size_t i = 0; i < m.materials.size(); ++i) {
        const tg::Material& src = m.materials[i];
        StandardMaterial sm;
        const auto& pbr = src.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            sm.base_color = Color::linear(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                          float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3]));
        sm.metallic = float(pbr.metallicFactor);
        sm.perceptual_roughness = float(pbr.roughnessFactor);
        if (src.emissiveFactor.size() == 3)
            sm.emissive = Color::linear(float(src.emissiveFactor[0]), float(src.emissiveFactor[1]), float(src.emissiveFactor[2]));
        // Any other mode, OPAQUE included, keeps the default of StandardMaterial. The cutoff is
        // read for MASK alone.
        if (src.alphaMode == "MASK") sm.alpha_mode = AlphaMode::mask, sm.alpha_cutoff = float(src.alphaCutoff);
        else if (src.alphaMode == "BLEND") sm.alpha_mode = AlphaMode::blend;
        sm.culling = src.doubleSided ? Culling::none : Culling::back;
        // The presence of the extension is enough; its contents are not looked at.
        sm.unlit = src.extensions.count("KHR_materials_unlit") != 0;
        if (auto im = image_of_texture(pbr.baseColorTexture.index)) sm.base_color_texture = g.images[*im];
        if (auto im = image_of_texture(src.normalTexture.index)) sm.normal_map = g.images[*im];
        if (auto im = image_of_texture(src.emissiveTexture.index)) sm.emissive_texture = g.images[*im];
        engine::AssetId id = 0;
        g.materials.push_back({src.name, handle_in<StandardMaterial>(ctx.materials, id)});
        pending->materials.emplace_back(id, std::move(sm));
    }

    // Meshes, and the largest joint index each one uses.
    std::vector<std::uint32_t> joint_bound(m.meshes.size(), 0);
    // Filled for the whole file before the nodes are read, since only a node pairs a mesh with a
    // skin and can be checked for both.
    std::vector<bool> mesh_skinned(m.meshes.size(), false);
    // Primitives naming the same accessors share one mesh, so that a small
    // file cannot multiply one large accessor into gigabytes; what the file
    // makes in all is capped as well.
    struct Made {
        engine::Handle<Mesh> mesh;
        bool skinned = false;
        std::uint32_t joint_bound = 0;
    };
    // Keyed by the five attribute accessors and the index accessor, with -1 for a missing one. The
    // material is not part of the key, so two primitives that differ only in material share a
    // mesh.
    std::map<std::array<int, 6>, Made> made;
    // Running sums over the whole file. A primitive that reuses a mesh adds nothing, as it leaves
    // the loop before they grow.
    std::size_t total_vertices = 0, total_indices = 0;
    const std::string model = ctx.name.empty() ? std::string("model") : "model " + ctx.name;
    for (std::size_t mi = 0; mi < m.meshes.size(); ++mi) {
        MeshEntry entry{m.meshes[mi].name, {}};
        for (std::size_t pi = 0; pi < m.meshes[mi].primitives.size(); ++pi) {
            const tg::Primitive& p = m.meshes[mi].primitives[pi];
            const std::string where = "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
            // Triangle strips and fans are skipped here too, so an entry can hold fewer primitives
            // than the file's mesh, or none.
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // lines and points are not drawn
            auto attr = [&](const char* name) { auto it = p.attributes.find(name); return it == p.attributes.end() ? -1 : it->second; };
            if (attr("POSITION") < 0) return Err(where + " has no positions");
            std::optional<std::uint32_t> material;
            // Checked before the lookup of shared meshes, so a bad material is also caught on a
            // primitive that reuses a mesh.
            if (p.material >= 0) {
                if (static_cast<std::size_t>(p.material) >= m.materials.size()) return Err(where + " names a material that does not exist");
                material = static_cast<std::uint32_t>(p.material);
            }
            const std::array<int, 6> key{attr("POSITION"), attr("NORMAL"), attr("TEXCOORD_0"), attr("JOINTS_0"), attr("WEIGHTS_0"), p.indices};
            if (auto it = made.find(key); it != made.end()) {
                entry.primitives.push_back({it->second.mesh, material, it->second.skinned});
                // The reused mesh may belong to another mesh entry, so its skinning and joint
                // bound must be carried over to this one; the node checks look at them per entry.
                if (it->second.skinned) mesh_skinned[mi] = true;
                joint_bound[mi] = std::max(joint_bound[mi], it->second.joint_bound);
                continue;
            }
            std::uint32_t bound = 0;
            Mesh mesh;
            auto pos = floats(m, attr("POSITION"), 3);
            if (!pos) return Err(where + ": " + pos.error());
            const std::size_t count = pos->size() / 3;
            total_vertices += count;
            if (total_vertices > vertex_limit)
                return Err(model + " has " + std::to_string(total_vertices) + " vertices, over the " + std::to_string(vertex_limit) + " limit");
            for (std::size_t k = 0; k < count; ++k) mesh.positions.push_back({(*pos)[k * 3], (*pos)[k * 3 + 1], (*pos)[k * 3 + 2]});
            // Returns an error text when an attribute does not have one element per vertex: 20
            // normals for 24 positions give "normal count 20 differs from the vertex count 24". No
            // value means the counts agree.
            auto same_count = [&](std::size_t got, const char* what) -> std::optional<std::string> {
                if (got != count) return where + ": " + what + " count " + std::to_string(got) + " differs from the vertex count " + std::to_string(count);
                return std::nullopt;
            };
            if (attr("NORMAL") >= 0) {
                auto nor = floats(m, attr("NORMAL"), 3);
                if (!nor) return Err(where + ": " + nor.error());
                if (auto e = same_count(nor->size() / 3, "normal")) return Err(*e);
                for (std::size_t k = 0; k < count; ++k) mesh.normals.push_back({(*nor)[k * 3], (*nor)[k * 3 + 1], (*nor)[k * 3 + 2]});
            }
            if (attr("TEXCOORD_0") >= 0) {
                auto uv = floats(m, attr("TEXCOORD_0"), 2);
                if (!uv) return Err(where + ": " + uv.error());
                if (auto e = same_count(uv->size() / 2, "texture coordinate")) return Err(*e);
                // glTF's v runs down from the image's top row, which is the
                // first row the renderer uploads; the standard material flips v
                // as it samples, so the mesh keeps 1 - v and the texel drawn is
                // the one the file names.
                for (std::size_t k = 0; k < count; ++k) mesh.uvs.push_back({(*uv)[k * 2], 1.0f - (*uv)[k * 2 + 1]});
            }
            if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
                // Joints and weights make sense only as a pair, so one without the other is an
                // error.
                if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) return Err(where + " has joints without weights or weights without joints");
                auto j = integers(m, attr("JOINTS_0"), 4);
                if (!j) return Err(where + ": " + j.error());
                auto wt = floats(m, attr("WEIGHTS_0"), 4);
                if (!wt) return Err(where + ": " + wt.error());
                if (auto e = same_count(j->size() / 4, "joint")) return Err(*e);
                if (auto e = same_count(wt->size() / 4, "weight")) return Err(*e);
                for (std::size_t k = 0; k < count; ++k) {
                    std::array<std::uint16_t, 4> jj{};
                    std::array<float, 4> ww{};
                    for (std::size_t c = 0; c < 4; ++c) {
                        const std::uint32_t x = (*j)[k * 4 + c];
                        // The accessor may hold 32-bit numbers while the mesh stores 16-bit ones;
                        // the cast below would silently wrap 65536 to 0.
                        if (x > 0xffff) return Err(where + ": joint index " + std::to_string(x) + " is too large");
                        jj[c] = static_cast<std::uint16_t>(x);
                        ww[c] = (*wt)[k * 4 + c];
                        // One past the highest joint that has a weight above 0. A vertex with
                        // joints 2, 7, 0, 0 and weights 1, 0, 0, 0 gives 3: the unused 7 does not
                        // count against the skin.
                        if (ww[c] > 0) bound = std::max(bound, x + 1);
                    }
                    mesh.joints.push_back(jj);
                    mesh.weights.push_back(ww);
                }
                mesh_skinned[mi] = true;
            }
            if (p.indices >= 0) {
                auto idx = integers(m, p.indices, 1);
                if (!idx) return Err(where + ": " + idx.error());
                // An index equal to the count is already one too far: 24 vertices allow 0 to 23.
                for (std::uint32_t x : *idx)
                    if (x >= count) return Err(where + ": index " + std::to_string(x) + " is past the vertex count " + std::to_string(count));
                mesh.indices = std::move(*idx);
            } else {
                // Without indices the vertices are taken in order, three to a triangle. Writing
                // the indices out gives every mesh an index list, so the checks below hold for
                // this case as well.
                for (std::size_t k = 0; k < count; ++k) mesh.indices.push_back(static_cast<std::uint32_t>(k));
            }
            // For a primitive without indices this means that its vertex count must be a multiple
            // of three.
            if (mesh.indices.size() % 3 != 0) return Err(where + ": the index count is not a multiple of three");
            total_indices += mesh.indices.size();
            if (total_indices > index_limit)
                return Err(model + " has " + std::to_string(total_indices) + " indices, over the " + std::to_string(index_limit) + " limit");
            // An entry keeps the highest bound of all its primitives, since a node gives one skin
            // to the whole mesh.
            joint_bound[mi] = std::max(joint_bound[mi], bound);
            engine::AssetId id = 0;
            // Asks mesh.skinned() here because the mesh is moved into Pending a few lines below.
            Made shared{handle_in<Mesh>(ctx.meshes, id), mesh.skinned(), bound};
            entry.primitives.push_back({shared.mesh, material, shared.skinned});
            made.emplace(key, shared);
            pending->meshes.emplace_back(id, std::move(mesh));
        }
        g.meshes.push_back(std::move(entry));
    }

    // Nodes: a tree (or forest) without loops, each node with one parent.
    const std::size_t node_count = m.nodes.size();
    // The parent of each node, -1 for none. The loop check and the scene check below both read it,
    // so it must be complete before them.
    std::vector<int> parent(node_count, -1);
    for (std::size_t i = 0; i < node_count; ++i) {
        const tg::Node& src = m.nodes[i];
        Node node;
        node.name = src.name;
        node.local = transform_of(src);
        if (src.mesh >= 0) {
            if (static_cast<std::size_t>(src.mesh) >= m.meshes.size()) return Err(fmt("node", i, "names a mesh that does not exist"));
            node.mesh = static_cast<std::uint32_t>(src.mesh);
        }
        if (src.skin >= 0) {
            if (static_cast<std::size_t>(src.skin) >= m.skins.size()) return Err(fmt("node", i, "names a skin that does not exist"));
            node.skin = static_cast<std::uint32_t>(src.skin);
        }
        if (node.mesh && mesh_skinned[*node.mesh]) {
            if (!node.skin) return Err(fmt("node", i, "has a skinned mesh but no skin"));
            // The bound is one past the highest joint used, so a bound of 5 needs a skin of at
            // least 5 joints. The count comes from the file's skin, as g.skins is still empty at
            // this point.
            if (joint_bound[*node.mesh] > m.skins[*node.skin].joints.size())
                return Err(fmt("node", i, "uses a joint its skin does not have"));
        }
        for (int c : src.children) {
            if (c < 0 || static_cast<std::size_t>(c) >= node_count) return Err(fmt("node", i, "names a child that does not exist"));
            // Also catches a child listed twice by the same node, and a node that lists itself,
            // which gets the same message.
            if (parent[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i)
                return Err(fmt("node", static_cast<std::size_t>(c), "has more than one parent"));
            parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
            node.children.push_back(static_cast<std::uint32_t>(c));
        }
        g.nodes.push_back(std::move(node));
    }
    // Walks from each node up to its root. With 0 and 1 as each other's parent, the walk from 0
    // goes to 1 and back to 0, which is an error. A node that hangs below a loop would not meet
    // itself again, so the step count ends that walk.
    for (std::size_t i = 0; i < node_count; ++i) {
        int p = parent[i];
        for (std::size_t steps = 0; p != -1; ++steps) {
            if (steps > node_count || static_cast<std::size_t>(p) == i) return Err(fmt("node", i, "is its own ancestor"));
            p = parent[static_cast<std::size_t>(p)];
        }
    }

    for (std::size_t si = 0; si < m.scenes.size(); ++si) {
        Scene scene{m.scenes[si].name, {}};
        for (int r : m.scenes[si].nodes) {
            if (r < 0 || static_cast<std::size_t>(r) >= node_count) return Err(fmt("scene", si, "names a node that does not exist"));
            // A scene may start only at top-level nodes; otherwise a node could be reached both
            // from the scene and through its parent.
            if (parent[static_cast<std::size_t>(r)] != -1) return Err(fmt("scene", si, "names a node that has a parent"));
            scene.roots.push_back(static_cast<std::uint32_t>(r));
        }
        g.scenes.push_back(std::move(scene));
    }

    for (std::size_t si = 0; si < m.skins.size(); ++si) {
        const tg::Skin& src = m.skins[si];
        Skin skin{src.name, {}, nullptr};
        for (int j : src.joints) {
            if (j < 0 || static_cast<std::size_t>(j) >= node_count) return Err(fmt("skin", si, "names a joint that does not exist"));
            // The order is kept, because the vertices' joint numbers are positions in this list,
            // not node indices.
            skin.joints.push_back(static_cast<std::uint32_t>(j));
        }
        // Starts with one identity matrix per joint, which stays in force when the file gives no
        // inverse bind matrices, as glTF defines it.
        auto ibm = std::make_shared<std::vector<Mat4>>(skin.joints.size(), Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        if (src.inverseBindMatrices >= 0) {
            auto f = floats(m, src.inverseBindMatrices, 16);
            if (!f) return Err(fmt("skin", si, f.error()));
            // Surplus matrices are allowed and ignored; too few would make the copy below read
            // past the end.
            if (f->size() / 16 < skin.joints.size()) return Err(fmt("skin", si, "has fewer inverse bind matrices than joints"));
            // Both glTF and Mat4 are column-major, so the 16 numbers are copied without
            // transposing.
            for (std::size_t j = 0; j < skin.joints.size(); ++j) std::copy_n(f->begin() + static_cast<long>(j * 16), 16, (*ibm)[j].begin());
        }
        skin.inverse_bind = std::move(ibm);
        g.skins.push_back(std::move(skin));
    }

    // Each animation gives one clip, even when all its channels are skipped, so that g.animations
    // keeps the file's indices.
    for (std::size_t ai = 0; ai < m.animations.size(); ++ai) {
        const tg::Animation& src = m.animations[ai];
        engine::animation::Clip clip;
        for (std::size_t ci = 0; ci < src.channels.size(); ++ci) {
            const tg::AnimationChannel& ch = src.channels[ci];
            const std::string where = "animation " + std::to_string(ai) + " channel " + std::to_string(ci);
            using engine::animation::Property;
            Property prop;
            if (ch.target_path == "translation") prop = Property::translation;
            else if (ch.target_path == "rotation") prop = Property::rotation;
            else if (ch.target_path == "scale") prop = Property::scale;
            else continue;  // morph weights are not animated here
            if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= node_count)
                return Err(where + " targets a node that does not exist");
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= src.samplers.size())
                return Err(where + " names a sampler that does not exist");
            const tg::AnimationSampler& smp = src.samplers[static_cast<std::size_t>(ch.sampler)];
            engine::animation::Curve curve;
            // Kept as a node index of the file, not an entity, so the clip does not depend on any
            // one spawned copy.
            curve.target = static_cast<std::uint32_t>(ch.target_node);
            curve.property = prop;
            using engine::animation::Interpolation;
            // A name other than STEP and CUBICSPLINE, or none at all, counts as linear, which is
            // the default in glTF.
            curve.interpolation = smp.interpolation == "STEP" ? Interpolation::step
                                  : smp.interpolation == "CUBICSPLINE" ? Interpolation::cubic_spline
                                                                       : Interpolation::linear;
            auto times = floats(m, smp.input, 1);
            if (!times) return Err(where + ": " + times.error());
            // Asked after the property and interpolation are set. A cubic spline key in glTF holds
            // three elements (in-tangent, value, out-tangent), but each is still one element of
            // the accessor, so the width compared here is that of a single element.
            auto values = floats(m, smp.output, curve.width());
            if (!values) return Err(where + ": " + values.error());
            curve.times = std::move(*times);
            curve.values = std::move(*values);
            // The accessors were checked one by one; this is where the number of keys and the
            // number of values are held against each other.
            if (!curve.valid()) return Err(where + " has keys that do not fit its times");
            clip.curves.push_back(std::move(curve));
        }
        // Comes once all curves are in the clip and before the clip is moved away.
        clip.measure();
        engine::AssetId id = 0;
        auto h = handle_in<engine::animation::Clip>(ctx.clips, id);
        pending->clips.emplace_back(id, std::move(clip));
        // The first animation with a name keeps it; later ones of the same name, and those without
        // a name, are reached by index only. The handle is copied here before the next line moves
        // it.
        if (!src.name.empty() && !g.named_animations.count(src.name)) g.named_animations.emplace(src.name, h);
        g.animations.push_back(std::move(h));
    }

    // Attached last, so only a file read without an error carries values for unpack to move into
    // the stores.
    g.pending = std::move(pending);
    return g;
}

}  // namespace render::gltf
