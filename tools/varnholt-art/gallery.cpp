#include "gallery.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include <tiny_gltf.h>

#include "gallery_ui.h"
#include "scene.h"

namespace art {

namespace fs = std::filesystem;

Image decode_dds(const std::string& bytes) {
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0) return {};
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    std::uint32_t h = u32(12), w = u32(16);
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || bytes.size() < 128 + std::size_t{w} * h * 4) return {};
    Image img(static_cast<int>(w), static_cast<int>(h));
    std::memcpy(img.pixels.data(), bytes.data() + 128, std::size_t{w} * h * 4);
    return img;
}

namespace {

std::string escape(const std::string& s) { return html_escape(s); }

std::string fixed(double v) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(2);
    o << v;
    return o.str();
}

std::string model_row(const std::string& path, const std::string& bytes) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size())))
        return "<tr><td>" + escape(path) + "</td><td colspan=5>cannot read: " + escape(err) + "</td></tr>\n";
    // Rest-pose bounds: each mesh's position bounds through its node's transform.
    Scene s;
    std::size_t triangles = 0;
    for (const auto& n : m.nodes) {
        Node nd;
        nd.name = n.name;
        if (n.translation.size() == 3) nd.t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
        if (n.rotation.size() == 4) nd.r = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
        if (n.scale.size() == 3) nd.s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        s.nodes.push_back(nd);
    }
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) s.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
    Bounds b;
    std::string names, materials, clips;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        if (!n.name.empty()) names += (names.empty() ? "" : ", ") + escape(n.name);
        if (n.mesh < 0) continue;
        Affine g = n.skin >= 0 ? Affine{} : rest_global(s, static_cast<int>(i));
        for (const auto& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            const auto& a = m.accessors[static_cast<std::size_t>(p.attributes.at("POSITION"))];
            if (a.minValues.size() == 3 && a.maxValues.size() == 3)
                for (int k = 0; k < 8; ++k)
                    b.add(g.apply({float(k & 1 ? a.maxValues[0] : a.minValues[0]), float(k & 2 ? a.maxValues[1] : a.minValues[1]),
                                   float(k & 4 ? a.maxValues[2] : a.minValues[2])}));
            if (p.indices >= 0) triangles += m.accessors[static_cast<std::size_t>(p.indices)].count / 3;
        }
    }
    for (const auto& mat : m.materials) materials += (materials.empty() ? "" : ", ") + escape(mat.name);
    for (const auto& an : m.animations) clips += (clips.empty() ? "" : ", ") + escape(an.name);
    Vec3 sz = b.size();
    return "<tr><td>" + escape(path) + "</td><td>" + fixed(sz.x) + " × " + fixed(sz.y) + " × " + fixed(sz.z) +
           " m</td><td>" + std::to_string(triangles) + "</td><td class=names>" + names + "</td><td>" + materials +
           "</td><td>" + (clips.empty() ? "—" : clips) + "</td></tr>\n";
}

}  // namespace

core::Result<std::monostate, std::string> write_gallery(const Pack& pack, const fs::path& dir, const std::string& rel) {
    std::error_code ec;
    fs::create_directories(dir / "previews", ec);
    if (ec) return core::unexpected("cannot create " + (dir / "previews").string() + ": " + ec.message());
    std::string models, textures;
    std::size_t model_count = 0, texture_count = 0;
    for (const auto& [path, bytes] : pack.files) {
        if (path.ends_with(".glb")) {
            models += model_row(path, bytes);
            ++model_count;
        } else if ((path.ends_with(".png") || path.ends_with(".dds")) && !(path.starts_with("ui/") && path.ends_with(".png"))) {
            std::string src = rel + "/" + path;
            if (path.ends_with(".dds")) {
                std::string name = path;
                for (char& c : name)
                    if (c == '/') c = '_';
                name.replace(name.size() - 4, 4, ".png");
                std::ofstream f(dir / "previews" / name, std::ios::binary | std::ios::trunc);
                std::string png = encode_png(decode_dds(bytes));
                f.write(png.data(), static_cast<std::streamsize>(png.size()));
                if (!f) return core::unexpected("cannot write " + (dir / "previews" / name).string());
                src = "previews/" + name;
            }
            textures += "<figure><img src=\"" + escape(src) + "\" alt=\"" + escape(path) + "\"><figcaption>" + escape(path) +
                        "</figcaption></figure>\n";
            ++texture_count;
        }
    }
    std::string html =
        "<!doctype html>\n<html><head><meta charset=utf-8><title>Varnholt art pack</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;background:#f4f2ee}table{border-collapse:collapse;font-size:13px}"
        "td,th{border:1px solid #ccc;padding:3px 6px;vertical-align:top}td.names{max-width:40em}"
        "figure{display:inline-block;margin:6px;text-align:center;font-size:11px}"
        "img{max-width:192px;max-height:192px;image-rendering:pixelated;background:#888;border:1px solid #999}"
        "img.wide{max-width:480px;max-height:270px;image-rendering:auto}"
        "div.icons figure{width:110px}div.icon{width:64px;height:64px;margin:auto;background-color:#2c3e50}"
        ".rune{color:#a33;font-style:italic}div.font{margin:1em 0;padding:0.5em 1em;background:#fff}"
        "table.figures td{text-align:right;padding:0 1em;border:none;font-size:20px}audio{height:28px}</style>\n"
        "</head><body>\n<h1>Varnholt art pack</h1>\n<p>" +
        std::to_string(model_count) + " models and " + std::to_string(texture_count) + " textures, " +
        std::to_string(pack.files.size()) + " files in all. Sizes are the rest-pose bounds.</p>\n<h2>Models</h2>\n"
        "<table><tr><th>file</th><th>size</th><th>triangles</th><th>nodes</th><th>materials</th><th>clips</th></tr>\n" +
        models + "</table>\n<h2>Textures</h2>\n" + textures + gallery_icons(pack, "previews/ui_icons.png") +
        gallery_fonts(pack, rel) + gallery_ui_images(pack, rel) + gallery_sounds(pack, rel) + gallery_music(pack, rel) +
        "</body></html>\n";
    std::ofstream f(dir / "index.html", std::ios::binary | std::ios::trunc);
    f.write(html.data(), static_cast<std::streamsize>(html.size()));
    f.close();
    if (!f) return core::unexpected("cannot write " + (dir / "index.html").string());
    return std::monostate{};
}

}  // namespace art
