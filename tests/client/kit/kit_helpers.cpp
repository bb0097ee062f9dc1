/*
 * Builds small glTF scenes in memory for tests and loads them through the renderer's own reader. A
 * File of nodes, primitives and material names becomes one JSON text whose geometry sits inside it
 * as a base64 data URI, so nothing is read from disk. The text is then parsed, stored in the world
 * and unpacked. The stores must be in the world before a file is added, because adding
 * dereferences the Gltf store.
 */
#include "kit_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/assets.h"
#include "engine/animation/player.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace kit_test {

namespace {

// Three bytes become four digits of six bits each. A tail of one or two bytes is shifted to the
// top of the 24-bit group and padded with '=': the single byte 77 gives digits 19 and 16, so
// "TQ==". Empty input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += digits[v >> 18 & 63], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63], out += digits[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const std::uint32_t v = bytes[i] << 16;
        out += digits[v >> 18 & 63], out += digits[v >> 12 & 63], out += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += digits[v >> 18 & 63], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63], out += '=';
    }
    return out;
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Nothing is escaped, so a name must not hold quotes, backslashes or control characters.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Copies the value's bytes as they lie in memory. glTF buffers are little-endian, so this relies
// on a little-endian host.
template <class T>
void append(std::vector<std::uint8_t>& buf, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    buf.insert(buf.end(), p, p + sizeof v);
}

}  // namespace

// `h` holds half extents: corners lie at c - h and c + h on each axis. Faces share no corners,
// because each needs its own flat normal, which gives 24 vertices and 36 indices.
Prim box(engine::Vec3 c, engine::Vec3 h, std::optional<int> material) {
    Prim p;
    p.material = material;
    // One quad per face: the axis it faces, its sign.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // Taken before the face's four corners are pushed, so its indices 0 to 3 are offset to
            // its own vertices.
            const auto base = static_cast<std::uint32_t>(p.positions.size());
            for (int k = 0; k < 4; ++k) {
                float q[3];
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                q[axis] = sign;
                q[u] = (k == 1 || k == 2) ? 1.0f : -1.0f;
                q[v] = (k >= 2) ? 1.0f : -1.0f;
                p.positions.push_back({c.x + q[0] * h.x, c.y + q[1] * h.y, c.z + q[2] * h.z});
                engine::Vec3 n{};
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
                p.normals.push_back(n);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + i);
        }
    return p;
}

std::string gltf_json(const File& file) {
    std::vector<std::uint8_t> buf;
    std::vector<std::string> views, accessors, meshes;
    // The length runs from `from` to the buffer's present end, so call this after the data is
    // appended and before any padding.
    auto view = [&](std::size_t from) {
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(from) +
                        ",\"byteLength\":" + std::to_string(buf.size() - from) + "}");
        return views.size() - 1;
    };
    auto vec3s = [&](const std::vector<engine::Vec3>& vs) {
        const std::size_t from = buf.size();
        for (const auto& v : vs) append(buf, v.x), append(buf, v.y), append(buf, v.z);
        const std::size_t bv = view(from);
        accessors.push_back("{\"bufferView\":" + std::to_string(bv) + ",\"componentType\":5126,\"count\":" +
                            std::to_string(vs.size()) + ",\"type\":\"VEC3\"}");
        return accessors.size() - 1;
    };
    // With `narrow` the indices are cut to 16 bits, so they must stay below 65536. Three of them
    // take 6 bytes: the view says 6, while the buffer is padded to 8.
    auto scalars = [&](const std::vector<std::uint32_t>& is, bool narrow) {
        const std::size_t from = buf.size();
        for (std::uint32_t i : is) narrow ? append(buf, static_cast<std::uint16_t>(i)) : append(buf, i);
        const std::size_t bv = view(from);
        while (buf.size() % 4 != 0) buf.push_back(0);  // the next floats stay aligned
        // In glTF 5123 is an unsigned short and 5125 an unsigned int; the 5126 above is a float.
        accessors.push_back("{\"bufferView\":" + std::to_string(bv) + ",\"componentType\":" +
                            (narrow ? "5123" : "5125") + ",\"count\":" + std::to_string(is.size()) +
                            ",\"type\":\"SCALAR\"}");
        return accessors.size() - 1;
    };

    // The nodes are written first because doing so fills the buffer, views, accessors and meshes
    // that the final text lists.
    std::ostringstream nodes;
    for (std::size_t n = 0; n < file.nodes.size(); ++n) {
        const NodeSpec& spec = file.nodes[n];
        const auto& t = spec.local;
        nodes << (n ? "," : "") << "{\"name\":" << quoted(spec.name) << ",\"translation\":[" << num(t.translation.x)
              << "," << num(t.translation.y) << "," << num(t.translation.z) << "],\"rotation\":[" << num(t.rotation.x)
              << "," << num(t.rotation.y) << "," << num(t.rotation.z) << "," << num(t.rotation.w) << "],\"scale\":["
              << num(t.scale.x) << "," << num(t.scale.y) << "," << num(t.scale.z) << "]";
        if (!spec.children.empty()) {
            nodes << ",\"children\":[";
            // Children are indices into file.nodes and are written unchecked.
            for (std::size_t c = 0; c < spec.children.size(); ++c) nodes << (c ? "," : "") << spec.children[c];
            nodes << "]";
        }
        if (!spec.prims.empty()) {
            std::ostringstream mesh;
            mesh << "{\"primitives\":[";
            for (std::size_t p = 0; p < spec.prims.size(); ++p) {
                const Prim& prim = spec.prims[p];
                mesh << (p ? "," : "") << "{\"attributes\":{\"POSITION\":" << vec3s(prim.positions);
                if (!prim.normals.empty()) mesh << ",\"NORMAL\":" << vec3s(prim.normals);
                mesh << "},\"indices\":" << scalars(prim.indices, prim.short_indices);
                // Tests whether a material is set, not its value, so index 0 is still written.
                if (prim.material) mesh << ",\"material\":" << *prim.material;
                mesh << "}";
            }
            mesh << "]}";
            meshes.push_back(mesh.str());
            // The mesh was just pushed, so its index is the last one; no two nodes share a mesh.
            nodes << ",\"mesh\":" << meshes.size() - 1;
        }
        nodes << "}";
    }

    auto list = [](const std::vector<std::string>& items) {
        std::string s = "[";
        for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
        return s + "]";
    };
    std::vector<std::string> materials;
    // An unnamed material still takes a slot, which keeps the primitives' material indices lined
    // up.
    for (const std::string& name : file.materials) materials.push_back(name.empty() ? "{}" : "{\"name\":" + quoted(name) + "}");

    std::ostringstream out;
    out << "{\"asset\":{\"version\":\"2.0\"}";
    // Empty lists are left out altogether, as glTF does not allow empty top-level arrays.
    if (!file.nodes.empty()) out << ",\"nodes\":[" << nodes.str() << "]";
    if (!meshes.empty()) out << ",\"meshes\":" << list(meshes);
    if (!materials.empty()) out << ",\"materials\":" << list(materials);
    if (!accessors.empty()) out << ",\"accessors\":" << list(accessors) << ",\"bufferViews\":" << list(views);
    if (!buf.empty())
        out << ",\"buffers\":[{\"byteLength\":" << buf.size() << ",\"uri\":\"data:application/octet-stream;base64,"
            << base64(buf) << "\"}]";
    out << "}";
    return out.str();
}

void add_stores(engine::World& w) {
    w.insert_resource(engine::Assets<render::gltf::Gltf>{});
    w.insert_resource(engine::Assets<render::Mesh>{});
    w.insert_resource(engine::Assets<render::Image>{});
    w.insert_resource(engine::Assets<render::StandardMaterial>{});
    w.insert_resource(engine::Assets<engine::animation::Clip>{});
}

engine::Handle<render::gltf::Gltf> add_file(engine::World& w, const File& file) {
    const std::string text = gltf_json(file);
    auto read = render::gltf::read({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, {});
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value. A failed
    // read therefore marks the test as failed, prints the JSON and returns a default handle.
    EXPECT_TRUE(read) << read.error() << "\n" << text;
    if (!read) return {};
    auto h = w.resource_mut<engine::Assets<render::gltf::Gltf>>()->add(std::move(*read));
    render::gltf::unpack(w);
    return h;
}

}  // namespace kit_test
