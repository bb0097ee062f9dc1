// The review page as a person opens it: every model listed, every texture
// shown by a picture the browser can open, every contents link landing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <stb_image.h>

#include "art_helpers.h"
#include "gallery.h"
#include "pack.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string unescape(std::string s) {
    for (auto [from, to] : {std::pair<const char*, const char*>{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
    return s;
}

TEST(ArtGallery, ListsEveryModelAndShowsEveryTextureFromFilesThatOpen) {
    const fs::path dir = fs::temp_directory_path() / ("art_gallery_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const art::Pack& pack = art_test::pack();
    ASSERT_TRUE(art::write_pack(pack, dir / "assets"));
    ASSERT_TRUE(art::write_gallery(pack, dir / "gallery", "../assets"));
    const std::string html = read_text(dir / "gallery" / "index.html");

    // Pictures by their alt text (the pack path), and the file each shows.
    std::map<std::string, std::vector<std::string>> shown;
    const std::regex img(R"re(<img src="([^"]+)" alt="([^"]+)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), img); it != std::sregex_iterator(); ++it)
        shown[unescape((*it)[2])].push_back(unescape((*it)[1]));

    std::size_t models = 0, textures = 0;
    for (const auto& [path, bytes] : pack.files) {
        SCOPED_TRACE(path);
        if (path.ends_with(".glb")) {
            ++models;
            const std::string row = "<tr><td>" + path + "</td>";
            ASSERT_NE(html.find(row), std::string::npos);
            EXPECT_EQ(html.find(row), html.rfind(row)) << "listed once";
            std::string line = html.substr(html.find(row), html.find("</tr>", html.find(row)) - html.find(row));
            EXPECT_EQ(line.find("cannot read"), std::string::npos) << line;
            if (path.starts_with("units/")) {
                EXPECT_NE(line.find("idle, walk, run, attack, death"), std::string::npos) << line;
            }
            continue;
        }
        if (!path.ends_with(".png") && !path.ends_with(".dds")) continue;
        if (path.starts_with("ui/") && path.ends_with(".png")) continue;  // the interface pictures' own section
        ++textures;
        ASSERT_TRUE(shown.contains(path)) << "not shown";
        // The picture opens in a browser: a PNG at the texture's own size.
        const std::string& src = shown[path].front();
        int w = 0, h = 0, n = 0;
        std::string png = read_text(dir / "gallery" / src);
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << src;
        stbi_image_free(px);
        int tw = 0, th = 0;
        if (path.ends_with(".dds")) {
            art::Image level0 = art::decode_dds(bytes);
            tw = level0.width;
            th = level0.height;
        } else {
            stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &tw, &th, &n);
        }
        EXPECT_EQ(w, tw) << src;
        EXPECT_EQ(h, th) << src;
    }
    EXPECT_GT(models, 300u);
    EXPECT_GT(textures, 60u);
    EXPECT_NE(html.find(std::to_string(models) + " models and " + std::to_string(textures) + " textures"), std::string::npos);
    // A weight map's alpha hides its colour over the page: both are shown apart.
    EXPECT_EQ(shown["moba/terrain/splat.png colour"].size(), 1u);
    EXPECT_EQ(shown["moba/terrain/splat.png alpha"].size(), 1u);

    // Every contents link lands on a heading of the page.
    std::set<std::string> ids;
    const std::regex id("id=([A-Za-z0-9_-]+)"), link("href=\"#([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it) ids.insert((*it)[1]);
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it, ++links)
        EXPECT_TRUE(ids.contains((*it)[1])) << (*it)[1];
    EXPECT_GE(links, 10u);
    fs::remove_all(dir);
}

}  // namespace
