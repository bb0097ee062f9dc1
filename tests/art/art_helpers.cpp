/*
 * Builds the art tests' shared data on first use and turns packed files back into values a test
 * can compare. The pack is built from the game data and the quick options, and file lookups go
 * through that pack. Data and pack are function-local statics, so one load and one build serve
 * every later call in the program. GLB bytes become a tinygltf model, whose accessors are then
 * flattened to floats. Most failures here are non-fatal expectations, so the caller carries on,
 * while a repeated JSON key throws.
 */
#include "art_helpers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "data/load.h"

namespace art_test {

const data::model::GameData& game() {
    static const data::model::GameData gd = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        EXPECT_TRUE(loaded) << loaded.error().message();
        return loaded->data;
    }();
    return gd;
}

art::BuildOptions quick() {
    art::BuildOptions o;
    o.sounds = false;
    o.music = false;
    return o;
}

const art::Pack& pack() {
    // A failed build is cached as an empty pack, so it is not retried and later lookups fail path
    // by path.
    static const art::Pack p = [] {
        auto built = art::build_pack(game(), quick());
        EXPECT_TRUE(built) << built.error();
        return built ? *built : art::Pack{};
    }();
    return p;
}

const std::string& file(const std::string& path) {
    static const std::string none;
    auto it = pack().files.find(path);
    EXPECT_NE(it, pack().files.end()) << path;
    return it == pack().files.end() ? none : it->second;
}

nlohmann::json strict(const std::string& text) {
    using nlohmann::json;
    // One set of keys per open object, innermost last, so only repeats within the same object
    // count: {"a":{"a":1}} passes and {"a":1,"a":2} throws.
    std::vector<std::set<std::string>> keys;
    json::parser_callback_t cb = [&](int, json::parse_event_t ev, json& parsed) {
        if (ev == json::parse_event_t::object_start) keys.emplace_back();
        else if (ev == json::parse_event_t::object_end) keys.pop_back();
        else if (ev == json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::runtime_error("duplicate field " + parsed.get<std::string>());
        return true;
    };
    return json::parse(text, cb);
}

tinygltf::Model read_glb(const std::string& bytes, const std::string& what) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    EXPECT_TRUE(loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())))
        << what << ": " << err;
    return m;
}

std::vector<float> floats(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[static_cast<std::size_t>(accessor)];
    const auto& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const int per = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // A stride of zero means tightly packed elements, so three floats step by 12 bytes.
    const std::size_t stride = v.byteStride ? v.byteStride : static_cast<std::size_t>(per * size);
    const unsigned char* base = m.buffers[0].data.data() + v.byteOffset + a.byteOffset;
    // The last element needs its own size, not a whole stride: 3 elements of 12 bytes at stride 16
    // end at 2 * 16 + 12 = 44.
    EXPECT_LE(v.byteOffset + a.byteOffset + (a.count ? (a.count - 1) * stride + static_cast<std::size_t>(per * size) : 0),
              m.buffers[0].data.size());
    std::vector<float> out;
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < per; ++c) {
            const unsigned char* p = base + i * stride + static_cast<std::size_t>(c * size);
            float f = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t x;
                    std::memcpy(&x, p, 2);
                    // -32768 / 32767 falls just below -1, so the clamp keeps the lowest value in
                    // range.
                    f = a.normalized ? std::max(static_cast<float>(x) / 32767.0f, -1.0f) : static_cast<float>(x);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t x;
                    std::memcpy(&x, p, 2);
                    f = a.normalized ? static_cast<float>(x) / 65535.0f : static_cast<float>(x);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? static_cast<float>(*p) / 255.0f : *p; break;
                default: ADD_FAILURE() << "component type " << a.componentType;
            }
            out.push_back(f);
        }
    return out;
}

}  // namespace art_test
