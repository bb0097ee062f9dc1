/*
 * Turns a pack into one static HTML page with PNG previews beside it. write_gallery goes once
 * through the pack's files, collecting table rows for models and figures for textures by folder,
 * then adds the icon, font, picture, sound, music and demo sections and writes index.html last. A
 * model that cannot be parsed becomes a note on the page, while a preview or page that cannot be
 * written ends the run with an error. The headings and the contents list share their ids, so the
 * two must be changed together.
 */
#include "gallery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <stb_image.h>
#include <tiny_gltf.h>

#include "gallery_ui.h"
#include "scene.h"

namespace art {

namespace fs = std::filesystem;

// Reads just the signature and the size from the header, then copies four bytes per texel as they
// are stored. The 128 bytes skipped are the 4-byte signature and the 124-byte header.
Image decode_dds(const std::string& bytes) {
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0) return {};
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Builds the value from the highest byte down, so the result does not depend on the host's
        // byte order: bytes 00 01 00 00 give 256.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // A DDS header holds the height before the width.
    std::uint32_t h = u32(12), w = u32(16);
    // The cap keeps the level at no more than 2^30 bytes, and the multiplication is done in
    // size_t. A 256 × 256 image needs at least 128 + 262,144 = 262,272 bytes; more is accepted,
    // because smaller levels may follow.
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || bytes.size() < 128 + std::size_t{w} * h * 4) return {};
    Image img(static_cast<int>(w), static_cast<int>(h));
    std::memcpy(img.pixels.data(), bytes.data() + 128, std::size_t{w} * h * 4);
    return img;
}

namespace {

std::string escape(const std::string& s) { return html_escape(s); }

// Two decimals in each case, so 1.5 reads "1.50" and the sizes line up.
std::string fixed(double v) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(2);
    o << v;
    return o.str();
}

// Gives one table row per model. A file that does not parse still gets a row with the loader's
// error, so it stays visible on the page and the run goes on.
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
    // tinygltf leaves the arrays of absent properties empty, so the length tests keep the Node
    // defaults for them.
    for (const auto& n : m.nodes) {
        Node nd;
        nd.name = n.name;
        if (n.translation.size() == 3) nd.t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
        if (n.rotation.size() == 4) nd.r = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
        if (n.scale.size() == 3) nd.s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        s.nodes.push_back(nd);
    }
    // glTF lists children, while the scene keeps parents. This needs its own pass, because a child
    // may have a higher index than its parent and must already be in s.nodes.
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) s.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
    Bounds b;
    std::string names, materials, clips;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        if (!n.name.empty()) names += (names.empty() ? "" : ", ") + escape(n.name);
        if (n.mesh < 0) continue;
        // glTF has the transform of a node with a skinned mesh ignored, so its bounds are taken
        // without it.
        Affine g = n.skin >= 0 ? Affine{} : rest_global(s, static_cast<int>(i));
        for (const auto& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            // The bounds come from the accessor's minimum and maximum, so no vertex data is read.
            const auto& a = m.accessors[static_cast<std::size_t>(p.attributes.at("POSITION"))];
            if (a.minValues.size() == 3 && a.maxValues.size() == 3)
                for (int k = 0; k < 8; ++k)
                    b.add(g.apply({float(k & 1 ? a.maxValues[0] : a.minValues[0]), float(k & 2 ? a.maxValues[1] : a.minValues[1]),
                                   float(k & 4 ? a.maxValues[2] : a.minValues[2])}));
            // Three indices make a triangle, so 36 count as 12. Primitives without indices add
            // nothing, and a mesh used by two nodes is counted twice.
            if (p.indices >= 0) triangles += m.accessors[static_cast<std::size_t>(p.indices)].count / 3;
        }
    }
    for (const auto& mat : m.materials) materials += (materials.empty() ? "" : ", ") + escape(mat.name);
    for (const auto& an : m.animations) clips += (clips.empty() ? "" : ", ") + escape(an.name);
    Vec3 sz = b.size();
    std::size_t node_count = m.nodes.size();
    // Long skeletons would swamp the table, so more than six nodes are folded behind their count.
    if (node_count > 6) names = "<details><summary>" + std::to_string(node_count) + " nodes</summary>" + names + "</details>";
    return "<tr><td>" + escape(path) + "</td><td class=size>" + fixed(sz.x) + " × " + fixed(sz.y) + " × " + fixed(sz.z) +
           " m</td><td>" + std::to_string(triangles) + "</td><td class=names>" + names + "</td><td>" + materials +
           "</td><td>" + (clips.empty() ? "—" : clips) + "</td></tr>\n";
}

// What a folder holds, for its heading.
std::string folder_note(const std::string& folder) {
    // Other folders get an empty note, and write_gallery then leaves the paragraph out.
    if (folder == "units") return "unit figures: skeleton, body parts by material, weapon, the five clips";
    if (folder == "structures") return "buildings and walls of the art library";
    if (folder == "nature") return "trees, rocks, bushes and crystals of the art library";
    if (folder == "props") return "props of the art library";
    if (folder == "moba/models") return "asset-pack kit models; their materials are named in moba/materials.json";
    return "";
}

// Gives "moba/models" for "moba/models/x.glb", and an empty name for a file at the top of the
// pack.
std::string folder_of(const std::string& path) {
    auto cut = path.rfind('/');
    return cut == std::string::npos ? "" : path.substr(0, cut);
}

// Makes the id for both a heading and its link: "models-" with "moba/models" gives
// "models-moba-models". The prefix keeps a folder that holds both models and textures from giving
// the same id twice.
std::string anchor(const std::string& prefix, const std::string& folder) {
    std::string id = prefix;
    for (char c : folder) id += (c == '/' ? '-' : c);
    return id;
}

// The pixels of a texture file of the pack; an empty image when it does not decode.
Image decode_texture(const std::string& path, const std::string& bytes) {
    if (path.ends_with(".dds")) return decode_dds(bytes);
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is what the copy
    // below relies on; n gets the file's own count and is not used.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    Image img;
    if (!px) return img;
    img = Image(w, h);
    std::memcpy(img.pixels.data(), px, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The pixels belong to stb_image and are copied first, so they are released here.
    stbi_image_free(px);
    return img;
}

// An <img> at a size a reviewer can see: small tiles enlarged with their
// texels kept sharp, sky strips tall, wide pictures wide.
std::string img_tag(const std::string& src, const std::string& alt, int w, int h) {
    // The target is the length of the longer side on the page. A 64 × 64 tile is scaled by 3 to
    // 192 × 192 and marked sharp; a 1024 × 512 picture shrinks to 320 × 160; a 16 × 256 strip
    // becomes 36 × 576. An image that did not decode is 0 × 0: its scale is 1 and each side is
    // raised to 1.
    double target = w >= 512 ? 320 : 192, longest = std::max(w, h);
    if (h >= 6 * w) target = 576;
    else if (w >= 3 * h) target = 480;
    double scale = longest > 0 ? target / longest : 1;
    int dw = std::max(1, static_cast<int>(std::lround(w * scale))), dh = std::max(1, static_cast<int>(std::lround(h * scale)));
    return "<img src=\"" + escape(src) + "\" alt=\"" + escape(alt) + "\" width=" + std::to_string(dw) + " height=" +
           std::to_string(dh) + (scale > 1 ? " class=sharp" : "") + ">";
}

core::Result<std::monostate, std::string> write_preview(const fs::path& file, const Image& img) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    std::string png = encode_png(img);
    f.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so testing the stream afterwards also catches a write
    // that fails only then.
    f.close();
    if (!f) return core::unexpected("cannot write " + file.string());
    return std::monostate{};
}

// The demo scene's two files: what the glade holds and the camera paths
// that fly round it (the client's --demo-scene shoots along them).
std::string gallery_demo(const Pack& pack, const std::string& rel) {
    auto scene = pack.files.find("moba/demo1.json");
    auto cameras = pack.files.find("moba/cameras.json");
    // Both files are needed. Without them the section is empty, its heading is missing, and the
    // contents list gets no entry for it.
    if (scene == pack.files.end() || cameras == pack.files.end()) return "";
    std::map<std::string, int> kinds;
    std::string paths;
    try {
        for (const auto& p : nlohmann::json::parse(scene->second).at("placements"))
            ++kinds[p.at("kind").get<std::string>() + (p.at("model").is_null() ? " (effect only)" : "")];
        for (const auto& [name, samples] : nlohmann::json::parse(cameras->second).items())
            paths += "<li>" + escape(name) + ": " + std::to_string(samples.size()) + " samples over " +
                     std::to_string(samples.back().at("time").get<double>()).substr(0, 4) + " s</li>\n";
    } catch (const std::exception& e) {
        // Uses the same heading id as the full section, so the contents entry still leads here
        // when the text does not parse.
        return "<h2 id=demo>Demo scene</h2>\n<p>does not read: " + escape(e.what()) + "</p>\n";
    }
    std::string held;
    for (const auto& [kind, n] : kinds) held += (held.empty() ? "" : ", ") + escape(kind) + " × " + std::to_string(n);
    return "<h2 id=demo>Demo scene</h2>\n<p><a href=\"" + escape(rel) + "/moba/demo1.json\">moba/demo1.json</a>: " + held +
           ".</p>\n<p><a href=\"" + escape(rel) + "/moba/cameras.json\">moba/cameras.json</a>:</p>\n<ul>\n" + paths + "</ul>\n";
}

}  // namespace

// The previews are written while the figures are collected and the page only at the end, so a
// failed preview leaves index.html as it was.
core::Result<std::monostate, std::string> write_gallery(const Pack& pack, const fs::path& dir, const std::string& rel) {
    std::error_code ec;
    // An existing folder is no error, so a gallery can be written again in the same place.
    fs::create_directories(dir / "previews", ec);
    if (ec) return core::unexpected("cannot create " + (dir / "previews").string() + ": " + ec.message());
    // Models and textures by folder, in the pack's (sorted) order.
    std::map<std::string, std::string> model_rows, texture_figures;
    std::map<std::string, std::size_t> model_counts, texture_counts;
    std::size_t model_count = 0, texture_count = 0;
    for (const auto& [path, bytes] : pack.files) {
        std::string folder = folder_of(path);
        if (path.ends_with(".glb")) {
            model_rows[folder] += model_row(path, bytes);
            ++model_counts[folder];
            ++model_count;
            continue;
        }
        // PNGs under ui/ are left out of the texture section and its count; a DDS there still goes
        // through.
        if (!(path.ends_with(".png") || path.ends_with(".dds")) || (path.starts_with("ui/") && path.ends_with(".png")))
            continue;
        Image img = decode_texture(path, bytes);
        std::string stem = path;
        for (char& c : stem)
            if (c == '/') c = '_';
        // Both extensions that get this far are four characters long. The slashes became
        // underscores so that all previews fit in one folder: "a/b/c.dds" gives "a_b_c".
        stem.resize(stem.size() - 4);
        // PNGs are shown straight from the pack folder through its path relative to the page; only
        // DDS files need another source.
        std::string src = rel + "/" + path;
        if (path.ends_with(".dds")) {
            // Browsers show no DDS: level 0 as a PNG beside the page.
            if (auto r = write_preview(dir / "previews" / (stem + ".png"), img); !r) return r;
            src = "previews/" + stem + ".png";
        }
        std::string figure = "<figure>" + img_tag(src, path, img.width, img.height);
        std::string caption = escape(path) + "<br>" + std::to_string(img.width) + " × " + std::to_string(img.height);
        // The number of levels is worked out from the image size, not read from the file.
        if (path.ends_with(".dds")) caption += ", " + std::to_string(mip_levels(img.width, img.height)) + " levels";
        if (img.width == 0) caption += " (does not decode)";
        // A single texel below 255 is enough. An image with no pixels gives false, so no colour
        // and alpha previews are made for it.
        bool alpha = std::any_of(img.pixels.begin(), img.pixels.end(), [](const Rgba& p) { return p.a != 255; });
        if (alpha) {
            // Colour and alpha apart as well: in a mask or a weight map the
            // alpha is data, and over the page it hides the colour.
            Image colour = img, mask = img;
            for (Rgba& p : colour.pixels) p.a = 255;
            // Writes the alpha as an opaque grey: an alpha of 128 becomes (128, 128, 128, 255).
            for (Rgba& p : mask.pixels) p = {p.a, p.a, p.a, 255};
            if (auto r = write_preview(dir / "previews" / (stem + "_rgb.png"), colour); !r) return r;
            if (auto r = write_preview(dir / "previews" / (stem + "_alpha.png"), mask); !r) return r;
            figure += img_tag("previews/" + stem + "_rgb.png", path + " colour", img.width, img.height) +
                      img_tag("previews/" + stem + "_alpha.png", path + " alpha", img.width, img.height);
            caption += ", with alpha: as stored, colour, alpha";
        }
        texture_figures[folder] += figure + "<figcaption>" + caption + "</figcaption></figure>\n";
        ++texture_counts[folder];
        ++texture_count;
    }

    std::string models, textures, contents = "<ul class=contents>\n<li><a href=\"#models\">Models</a>: ";
    bool first = true;
    // The unit figures first, then the art library, then the asset pack.
    std::vector<std::string> model_folders;
    // Only folders that have rows are taken, so the page has no empty tables. The loop after this
    // appends the remaining folders in name order, so a new model folder shows up without being
    // added to the list.
    for (const char* f : {"units", "structures", "nature", "props", "moba/models"})
        if (model_rows.contains(f)) model_folders.emplace_back(f);
    for (const auto& [folder, rows] : model_rows)
        if (std::find(model_folders.begin(), model_folders.end(), folder) == model_folders.end()) model_folders.push_back(folder);
    for (const std::string& folder : model_folders) {
        const std::string& rows = model_rows[folder];
        std::string id = anchor("models-", folder), note = folder_note(folder);
        contents += std::string(first ? "" : ", ") + "<a href=\"#" + id + "\">" + escape(folder) + "/</a> (" +
                    std::to_string(model_counts[folder]) + ")";
        // Controls just the comma between links; it is set again before the texture list, which
        // starts its own row of links.
        first = false;
        models += "<h3 id=" + id + ">" + escape(folder) + "/ — " + std::to_string(model_counts[folder]) + " models</h3>\n" +
                  (note.empty() ? "" : "<p>" + note + "</p>\n") +
                  "<table><tr><th>file</th><th>size</th><th>triangles</th><th>nodes</th><th>materials</th><th>clips</th></tr>\n" +
                  rows + "</table>\n";
    }
    contents += "</li>\n<li><a href=\"#textures\">Textures</a>: ";
    first = true;
    for (const auto& [folder, figures] : texture_figures) {
        std::string id = anchor("textures-", folder);
        contents += std::string(first ? "" : ", ") + "<a href=\"#" + id + "\">" + escape(folder) + "/</a> (" +
                    std::to_string(texture_counts[folder]) + ")";
        first = false;
        textures += "<h3 id=" + id + ">" + escape(folder) + "/</h3>\n<div>" + figures + "</div>\n";
    }
    contents += "</li>\n";
    // Put together before the contents list is closed, because the loop below searches this text
    // to see which sections exist.
    std::string rest = gallery_icons(pack, "previews/ui_icons.png") + gallery_fonts(pack, rel) + gallery_ui_images(pack, rel) +
                       gallery_sounds(pack, rel) + gallery_music(pack, rel) + gallery_demo(pack, rel);
    // The search is for the exact heading text, such as "<h2 id=demo>" with no quotes round the
    // id. A section that writes its heading in another form would still be on the page but lose
    // its link.
    for (auto [id, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"icons", "Icons"}, {"fonts", "Fonts"}, {"pictures", "Interface pictures"}, {"sounds", "Sounds"}, {"music", "Music"},
             {"demo", "Demo scene"}})
        if (rest.find(std::string("<h2 id=") + id + ">") != std::string::npos)
            contents += std::string("<li><a href=\"#") + id + "\">" + title + "</a></li>\n";
    contents += "</ul>\n";

    // The chequered background behind each picture makes transparent texels visible. The class
    // sharp set by img_tag takes effect here and turns off smoothing for enlarged tiles.
    std::string html =
        "<!doctype html>\n<html><head><meta charset=utf-8><title>Varnholt art pack</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;background:#f4f2ee}table{border-collapse:collapse;font-size:13px}"
        "td,th{border:1px solid #ccc;padding:3px 6px;vertical-align:top}td.names{max-width:40em}td.size{white-space:nowrap}"
        "summary{cursor:pointer}ul.contents li{margin:0.3em 0}"
        "figure{display:inline-block;margin:6px;text-align:center;font-size:11px;vertical-align:bottom}"
        "figure img{margin:0 2px;border:1px solid #999;"
        "background:repeating-conic-gradient(#aaa 0 25%,#ddd 0 50%) 0 0/16px 16px}img.sharp{image-rendering:pixelated}"
        "img.wide{max-width:480px;max-height:270px;image-rendering:auto}"
        "div.icons figure{width:110px}div.icon{width:64px;height:64px;margin:auto;background-color:#2c3e50}"
        ".rune{color:#a33;font-style:italic}div.font{margin:1em 0;padding:0.5em 1em;background:#fff}"
        "table.figures td{text-align:right;padding:0 1em;border:none;font-size:20px}audio{height:28px}</style>\n"
        "</head><body>\n<h1>Varnholt art pack</h1>\n<p>" +
        std::to_string(model_count) + " models and " + std::to_string(texture_count) + " textures, " +
        std::to_string(pack.files.size()) + " files in all, read from <code>" + escape(rel) +
        "</code>. Sizes are the rest-pose bounds in metres (x across, y up, z forward); pictures of the models "
        "come from the client's own sheets.</p>\n" +
        contents + "<h2 id=models>Models</h2>\n" + models + "<h2 id=textures>Textures</h2>\n" +
        "<p>Each at its size in texels, small ones enlarged; a texture with transparency also shows its colour and its alpha apart.</p>\n" +
        textures + rest + "</body></html>\n";
    std::ofstream f(dir / "index.html", std::ios::binary | std::ios::trunc);
    f.write(html.data(), static_cast<std::streamsize>(html.size()));
    f.close();
    if (!f) return core::unexpected("cannot write " + (dir / "index.html").string());
    return std::monostate{};
}

}  // namespace art
