/*
 * Builds a scene from nodes and materials, measures it, and writes it as a glTF binary in memory.
 * Nodes refer to one another by index, and write_glb emits them one for one in the same order, so
 * parents, joints and animation targets carry over as plain indices. Vertex, index and key data go
 * through a Packer, which gathers them in pools while accessors are made and joins the pools into
 * the single buffer in finish(), so finish() has to follow the last accessor. rest_global supplies
 * the rest pose both for the bounds and for the inverse bind matrices.
 */
#include "scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <tiny_gltf.h>

namespace art {

// The channel that ends last sets the length. Its last key stands for its end, so key times must
// ascend: channels ending at 0.5 and 1.2 give 1.2, and a clip without keys gives 0.
float Clip::seconds() const {
    float t = 0;
    for (const Channel& c : channels)
        if (!c.times.empty()) t = std::max(t, c.times.back());
    return t;
}

// The returned index stays valid while nodes are appended, but a reference to a node or its prims
// may dangle after this call, because push_back can move the vector. The parent index is stored
// unchecked.
int Scene::add_node(std::string name, int parent, Vec3 t) {
    Node n;
    n.name = std::move(name);
    n.parent = parent;
    n.t = t;
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size() - 1);
}

// The first match wins, so of two nodes with the same name the later one can't be reached this
// way.
int Scene::find(const std::string& name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The first definition of a name wins: a second one with another colour or roughness is dropped
// without notice. Primitives refer to materials by name, so two entries with one name would be
// ambiguous.
void Scene::material(const Material& m) {
    for (const Material& have : materials)
        if (have.name == m.name) return;
    materials.push_back(m);
}

// Each group of three values in m is the image of one axis; the point's coordinates weight those
// columns, and the translation is added last, unscaled.
Vec3 Affine::apply(Vec3 v) const {
    return Vec3{m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z} +
           t;
}

// The result applies b first and then a. If a doubles and moves by 5 along x, and b moves by 1
// along x, the combined translation is 2 * 1 + 5 = 7.
Affine compose(const Affine& a, const Affine& b) {
    Affine r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += a.m[k * 3 + row] * b.m[c * 3 + k];
            r.m[c * 3 + row] = s;
        }
    r.t = a.apply(b.t);
    return r;
}

// Each column is an axis scaled first and rotated afterwards, which is the glTF order: scale,
// rotate, translate. Swapping the two would shear a node with uneven scale.
Affine trs(Vec3 t, Quat q, Vec3 s) {
    Affine a;
    Vec3 cx = rotate(q, {s.x, 0, 0}), cy = rotate(q, {0, s.y, 0}), cz = rotate(q, {0, 0, s.z});
    a.m = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z};
    a.t = t;
    return a;
}

// Walks up from the node and puts each parent's transform in front of what is gathered so far, so
// the node's own transform acts first and the root's last. A negative index gives the identity.
// The parent chain must end in a negative index, or the loop doesn't stop.
Affine rest_global(const Scene& s, int node) {
    Affine g;
    for (int n = node; n >= 0; n = s.nodes[static_cast<std::size_t>(n)].parent) {
        const Node& nd = s.nodes[static_cast<std::size_t>(n)];
        g = compose(trs(nd.t, nd.r, nd.s), g);
    }
    return g;
}

// Transforms the vertices themselves, not the corners of a box per node, so the bounds stay tight
// under rotation. A scene without vertices returns the Bounds as constructed.
Bounds scene_bounds(const Scene& s) {
    Bounds b;
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        // A skinned mesh's vertices are already in model space.
        Affine g = s.nodes[i].skinned ? Affine{} : rest_global(s, static_cast<int>(i));
        for (const Prim& p : s.nodes[i].prims)
            for (const Vertex& v : p.vertices) b.add(g.apply(v.pos));
    }
    return b;
}

std::size_t scene_triangles(const Scene& s) {
    std::size_t n = 0;
    for (const Node& nd : s.nodes) n += triangle_count(nd.prims);
    return n;
}

namespace {

// The shortest decimal that reads back as the same float: the JSON part of
// a file stays short and exact.
double tidy(float v) {
    // Widened directly to double, 0.1f would print as 0.10000000149011612; by way of the text it
    // becomes the double nearest to 0.1 and prints as that.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    *end = '\0';
    return ec == std::errc{} ? std::strtod(text, nullptr) : static_cast<double>(v);
}

// Lays the data of every accessor into three buffer views, one for vertex
// attributes, one for indices and one for the rest (key frames, bind
// matrices), each accessor at its offset: a few views instead of one per
// accessor keep the JSON part small.
struct Packer {
    tinygltf::Model& model;
    // Refers to the byte vector inside the model's buffer, so no buffer may be added to the model
    // while a Packer is in use: growing the buffer list could move it.
    std::vector<unsigned char>& bytes;
    enum Pool { Vertices, Indices, Other };
    // Indexed by Pool. The targets table in finish() relies on the same order.
    std::vector<unsigned char> pools[3];
    std::vector<std::pair<int, Pool>> placed;  // accessor, its pool

    static Pool pool_of(int target) {
        return target == TINYGLTF_TARGET_ARRAY_BUFFER ? Vertices : target == TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER ? Indices : Other;
    }

    // Appends the data to its pool; returns (pool, offset within it).
    template <class T>
    std::pair<Pool, std::size_t> view(const std::vector<T>& data, int target) {
        Pool pool = pool_of(target);
        auto& bytes_of = pools[pool];
        while (bytes_of.size() % 4) bytes_of.push_back(0);
        // Taken after the padding: a pool of 6 bytes grows to 8 and the new data starts at 8. glTF
        // wants data aligned to its component size, and four bytes cover floats and 32-bit indices
        // as well as the smaller types.
        std::size_t at = bytes_of.size();
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        bytes_of.insert(bytes_of.end(), p, p + data.size() * sizeof(T));
        return {pool, at};
    }

    // The view's index isn't known until the pools are written, so only the pool is noted in
    // placed. The new accessor is the last one in the model, which is why write_glb can set
    // normalized on back() straight after a call.
    int accessor(std::pair<Pool, std::size_t> where, int component, std::size_t count, int type, std::vector<double> lo = {},
                 std::vector<double> hi = {}) {
        tinygltf::Accessor a;
        a.bufferView = -1;  // set by finish()
        a.byteOffset = where.second;
        a.componentType = component;
        a.count = count;
        a.type = type;
        a.minValues = std::move(lo);
        a.maxValues = std::move(hi);
        model.accessors.push_back(a);
        int index = static_cast<int>(model.accessors.size() - 1);
        placed.emplace_back(index, where.first);
        return index;
    }

    // The data holds `per` values per element, so its size must be a multiple of per. With bounds,
    // the minimum and maximum are kept per component: {1, 5, 0, 3, 2, 9} with per 3 gives count 2,
    // minimum {1, 2, 0} and maximum {3, 5, 9}. glTF requires these bounds for positions and for
    // animation key times.
    int floats(const std::vector<float>& data, int type, int per, int target, bool bounds) {
        std::vector<double> lo, hi;
        if (bounds && !data.empty()) {
            std::vector<float> flo(static_cast<std::size_t>(per), 1e30f), fhi(static_cast<std::size_t>(per), -1e30f);
            for (std::size_t i = 0; i < data.size(); ++i) {
                auto k = i % static_cast<std::size_t>(per);
                flo[k] = std::min(flo[k], data[i]);
                fhi[k] = std::max(fhi[k], data[i]);
            }
            for (float v : flo) lo.push_back(tidy(v));
            for (float v : fhi) hi.push_back(tidy(v));
        }
        return accessor(view(data, target), TINYGLTF_COMPONENT_TYPE_FLOAT, data.size() / static_cast<std::size_t>(per),
                        type, lo, hi);
    }

    // Writes the pools into the buffer as views and points the accessors at them.
    void finish() {
        // An empty pool gets no view and keeps -1, so a model without animation or skin carries no
        // empty third view.
        int view_of[3] = {-1, -1, -1};
        const int targets[3] = {TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 0};
        for (int p = 0; p < 3; ++p) {
            if (pools[p].empty()) continue;
            while (bytes.size() % 4) bytes.push_back(0);
            tinygltf::BufferView v;
            v.buffer = 0;
            // The buffer was just padded to four bytes, so the view's start and the offsets within
            // the pool are both multiples of four, and so is their sum.
            v.byteOffset = bytes.size();
            v.byteLength = pools[p].size();
            // Key frames and bind matrices leave the target unset, as glTF defines targets only
            // for vertex attributes and indices.
            if (targets[p]) v.target = targets[p];
            bytes.insert(bytes.end(), pools[p].begin(), pools[p].end());
            model.bufferViews.push_back(v);
            view_of[p] = static_cast<int>(model.bufferViews.size() - 1);
        }
        for (auto [accessor, pool] : placed) model.accessors[static_cast<std::size_t>(accessor)].bufferView = view_of[pool];
    }
};

// Values outside 0..1 are clamped, so a texture coordinate that counts on the texture repeating
// would be lost. 0.5 becomes 32768, rounded up from 32767.5.
std::uint16_t unorm16(float v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}
// Scaling by 32767 keeps the range symmetric: -1 becomes -32767 and -32768 isn't used. A
// quaternion part of 0.7071068 becomes 23170.
std::int16_t snorm16(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

std::vector<double> dv(std::initializer_list<float> v) {
    std::vector<double> out;
    for (float x : v) out.push_back(tidy(x));
    return out;
}

}  // namespace

std::string write_glb(const Scene& s) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "varnholt-art";
    model.buffers.emplace_back();
    Packer pk{model, model.buffers[0].data};

    std::vector<Material> mats = s.materials;
    // Works on a copy of the scene's materials. A name that was never registered is appended with
    // the default look, so a primitive always gets a valid index; the same unknown name used twice
    // finds the entry made the first time.
    auto material_index = [&](const std::string& name) {
        for (std::size_t i = 0; i < mats.size(); ++i)
            if (mats[i].name == name) return static_cast<int>(i);
        mats.push_back(Material{name});
        return static_cast<int>(mats.size() - 1);
    };

    for (const Node& nd : s.nodes) {
        tinygltf::Node n;
        n.name = nd.name;
        if (nd.t.x != 0 || nd.t.y != 0 || nd.t.z != 0) n.translation = dv({nd.t.x, nd.t.y, nd.t.z});
        // For a unit quaternion, w = 1 means x, y and z are 0, so testing w alone detects the
        // identity. Translation, rotation and scale are left out at their glTF defaults.
        if (nd.r.w != 1) n.rotation = dv({nd.r.x, nd.r.y, nd.r.z, nd.r.w});
        if (nd.s.x != 1 || nd.s.y != 1 || nd.s.z != 1) n.scale = dv({nd.s.x, nd.s.y, nd.s.z});
        if (!nd.prims.empty()) {
            tinygltf::Mesh mesh;
            mesh.name = nd.name;
            // Each primitive keeps its own vertices: a loader that turns a
            // primitive into a mesh of its own copies only what it draws.
            for (const Prim& p : nd.prims) {
                // A primitive without indices draws nothing. If a node has only such primitives,
                // the mesh stays empty and is not added below.
                if (p.indices.empty()) continue;
                std::vector<float> pos, nrm;
                std::vector<std::uint16_t> uv;
                std::vector<std::uint8_t> jnt, wts;
                for (const Vertex& v : p.vertices) {
                    pos.insert(pos.end(), {v.pos.x, v.pos.y, v.pos.z});
                    nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
                    // A shape takes one texel of a small atlas: 16-bit
                    // texture coordinates hold it exactly enough.
                    uv.insert(uv.end(), {unorm16(v.uv[0]), unorm16(v.uv[1])});
                    jnt.insert(jnt.end(), {v.joint, 0, 0, 0});
                    wts.insert(wts.end(), {255, 0, 0, 0});
                }
                tinygltf::Primitive prim;
                prim.mode = TINYGLTF_MODE_TRIANGLES;
                prim.attributes["POSITION"] = pk.floats(pos, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
                prim.attributes["NORMAL"] = pk.floats(nrm, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
                prim.attributes["TEXCOORD_0"] = pk.accessor(pk.view(uv, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, p.vertices.size(),
                                                            TINYGLTF_TYPE_VEC2);
                model.accessors.back().normalized = true;
                // Each vertex follows one joint at full weight: 255 normalised is 1.0, and the
                // other three slots are 0. The joint number takes one byte and indexes the skin's
                // joint list, not the node list.
                if (nd.skinned) {
                    prim.attributes["JOINTS_0"] = pk.accessor(pk.view(jnt, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, p.vertices.size(),
                                                              TINYGLTF_TYPE_VEC4);
                    prim.attributes["WEIGHTS_0"] = pk.accessor(pk.view(wts, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, p.vertices.size(),
                                                               TINYGLTF_TYPE_VEC4);
                    model.accessors.back().normalized = true;
                }
                // With 65535 vertices the highest index is 65534, which leaves out 65535, the
                // value glTF reserves for primitive restart in 16-bit indices.
                if (p.vertices.size() <= 65535) {
                    std::vector<std::uint16_t> small(p.indices.begin(), p.indices.end());
                    prim.indices = pk.accessor(pk.view(small, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, small.size(), TINYGLTF_TYPE_SCALAR);
                } else {
                    prim.indices = pk.accessor(pk.view(p.indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, p.indices.size(), TINYGLTF_TYPE_SCALAR);
                }
                prim.material = material_index(p.material);
                mesh.primitives.push_back(prim);
            }
            if (!mesh.primitives.empty()) {
                model.meshes.push_back(mesh);
                n.mesh = static_cast<int>(model.meshes.size() - 1);
                // Points ahead to the single skin, which is added after the nodes when the scene
                // has joints.
                if (nd.skinned && !s.joints.empty()) n.skin = 0;
            }
        }
        model.nodes.push_back(n);
    }
    tinygltf::Scene scene;
    scene.name = "Scene";
    // Children are linked in a second pass, once the output nodes all exist, so a parent may stand
    // after its child in the list.
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        int parent = s.nodes[i].parent;
        if (parent < 0) scene.nodes.push_back(static_cast<int>(i));
        else model.nodes[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(i));
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    if (!s.joints.empty()) {
        tinygltf::Skin skin;
        skin.name = "Armature";
        std::vector<float> ibm;
        // The order of this list is what a vertex's joint number refers to, so matrices and joints
        // are written in step.
        for (int j : s.joints) {
            skin.joints.push_back(j);
            // The joints rest unrotated and unscaled, so the inverse bind is the
            // negated rest position.
            Affine g = rest_global(s, j);
            // Column-major, so the translation fills the last four values. A joint with a rest
            // rotation or scale would need a true inverse here.
            ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -g.t.x, -g.t.y, -g.t.z, 1});
        }
        skin.inverseBindMatrices = pk.floats(ibm, TINYGLTF_TYPE_MAT4, 16, 0, false);
        model.skins.push_back(skin);
    }

    // Channels that share their key times (every channel of a clip does)
    // share one accessor for them.
    std::map<std::vector<float>, int> key_times;
    for (const Clip& c : s.clips) {
        tinygltf::Animation a;
        a.name = c.name;
        for (const Channel& ch : c.channels) {
            tinygltf::AnimationSampler smp;
            auto [at, fresh] = key_times.try_emplace(ch.times, -1);
            // A fresh entry holds -1 until the accessor is made; later channels with exactly equal
            // times take the stored index.
            if (fresh) at->second = pk.floats(ch.times, TINYGLTF_TYPE_SCALAR, 1, 0, true);
            smp.input = at->second;
            if (ch.rotation) {
                // Unit quaternions as normalised 16-bit values: half the
                // bytes, about 3e-5 off.
                std::vector<std::int16_t> q;
                for (float v : ch.values) q.push_back(snorm16(v));
                smp.output = pk.accessor(pk.view(q, 0), TINYGLTF_COMPONENT_TYPE_SHORT, q.size() / 4, TINYGLTF_TYPE_VEC4);
                model.accessors.back().normalized = true;
            } else {
                smp.output = pk.floats(ch.values, TINYGLTF_TYPE_VEC3, 3, 0, false);
            }
            smp.interpolation = "LINEAR";
            a.samplers.push_back(smp);
            tinygltf::AnimationChannel chan;
            chan.sampler = static_cast<int>(a.samplers.size() - 1);
            chan.target_node = ch.node;
            chan.target_path = ch.rotation ? "rotation" : "translation";
            a.channels.push_back(chan);
        }
        model.animations.push_back(a);
    }

    // Runs after the nodes, because material_index may have appended to mats while primitives were
    // written.
    for (const Material& m : mats) {
        tinygltf::Material gm;
        gm.name = m.name;
        gm.pbrMetallicRoughness.baseColorFactor = dv({m.colour[0], m.colour[1], m.colour[2], m.colour[3]});
        gm.pbrMetallicRoughness.roughnessFactor = tidy(m.roughness);
        gm.pbrMetallicRoughness.metallicFactor = tidy(m.metallic);
        if (m.emissive[0] > 0 || m.emissive[1] > 0 || m.emissive[2] > 0)
            gm.emissiveFactor = dv({m.emissive[0], m.emissive[1], m.emissive[2]});
        gm.alphaMode = m.alpha;
        if (m.alpha == "MASK") gm.alphaCutoff = tidy(m.cutoff);
        gm.doubleSided = m.double_sided;
        model.materials.push_back(gm);
    }
    // No accessor may be made after this: it would keep the view index -1.
    pk.finish();
    model.buffers[0].name = "";
    while (model.buffers[0].data.size() % 4) model.buffers[0].data.push_back(0);

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

}  // namespace art
