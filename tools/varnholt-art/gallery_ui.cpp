// The review page's sections for the interface and audio files: the icon
// atlas with every name, font specimens with tabular figures, the interface
// pictures, a player per sound with its levels, and the music tracks.
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "audio_file.h"
#include "fonts.h"
#include "gallery_ui.h"
#include "icons.h"
#include "tasks.h"

namespace art {

// Works byte by byte, so multi-byte UTF-8 characters pass through whole. Apply it once per value:
// a second pass would escape the ampersands of the first, and the page would show the entities as
// text.
std::string html_escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

// Full scale is 1.0 and prints as 0.0; a level of 0.5 gives 20 × log10(0.5) = -6.02, printed as
// -6.0. Silence is answered first because the logarithm has no finite value at zero.
std::string dbfs(float v) {
    if (v <= 0) return "−∞";
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << 20.0 * std::log10(static_cast<double>(v));
    return o.str();
}

std::string group_of(const std::string& file) {
    std::string name = file.substr(6);  // after "audio/"
    for (const char* prefix : {"melee_", "launch_", "impact_", "death_", "struct_", "collapse_", "cast_", "dragon_",
                               "power_", "voice_", "amb_", "music/"})
        if (name.starts_with(prefix)) return prefix;
    if (name.ends_with(".wav")) return "loops";
    if (name.ends_with(".ogg")) return "fallback music";
    return "other";
}

}  // namespace

// A pack without the index gives an empty string, so the page has no icon section; an index that
// is not valid JSON gives a visible line instead, since the parse is told not to throw.
std::string gallery_icons(const Pack& pack, const std::string& atlas_preview) {
    auto it = pack.files.find("ui/icons.json");
    if (it == pack.files.end()) return "";
    nlohmann::json index = nlohmann::json::parse(it->second, nullptr, false);
    if (index.is_discarded()) return "<p>ui/icons.json does not read</p>\n";
    std::set<std::string> runes(pack.rune_icons.begin(), pack.rune_icons.end());
    // From here on the index must hold numeric columns and rows: the conversion to int throws on a
    // missing value.
    std::string out = "<h2 id=icons>Icons</h2>\n<p>" + std::to_string(index["icons"].size()) +
                      " names in " + std::to_string(index["columns"].get<int>()) + " × " + std::to_string(index["rows"].get<int>()) +
                      " cells of " + std::to_string(icon_cell) + " px; names marked <span class=rune>rune</span> have no drawing yet and show a rune made from their name. "
                      "Cell 0, the diamond, is what a name missing from the index shows.</p>\n<div class=icons>\n";
    int columns = index["columns"].get<int>();
    for (const auto& [name, cell] : index["icons"].items()) {
        int k = cell.get<int>();
        // Cells are numbered row by row. With 16 columns, cell 35 is in column 35 % 16 = 3 and row
        // 35 / 16 = 2. The offsets are written negative below, which slides the atlas until that
        // cell shows in the div.
        int x = k % columns * icon_cell, y = k / columns * icon_cell;
        bool rune = runes.contains(name);
        out += "<figure><div class=icon style=\"background-image:url('" + html_escape(atlas_preview) + "');background-position:-" +
               std::to_string(x) + "px -" + std::to_string(y) + "px\"></div><figcaption" + (rune ? " class=rune" : "") + ">" +
               html_escape(name) + " (" + std::to_string(k) + ")" + (rune ? " rune" : "") + "</figcaption></figure>\n";
    }
    return out + "</div>\n";
}

std::string gallery_fonts(const Pack& pack, const std::string& rel) {
    std::string faces, specimens;
    for (const FontRole& role : font_roles()) {
        std::string path = "fonts/" + role.file;
        if (!pack.files.contains(path)) continue;
        // Drops a four-character extension, so x.ttf becomes vh_x. The name goes unquoted into the
        // CSS, so the stem has to be usable in an identifier.
        std::string family = "vh_" + role.file.substr(0, role.file.size() - 4);
        faces += "@font-face{font-family:" + family + ";src:url('" + html_escape(rel + "/" + path) + "')}\n";
        specimens += "<div class=font><h3>" + html_escape(path) + " — asks for " + html_escape(role.face()) +
                     "</h3><div style=\"font-family:" + family + ";font-variant-numeric:tabular-nums lining-nums\">"
                     "<p style=\"font-size:28px\">Varnholt holds the pass · Ærøskøbing · Ωμέγα Λύκος · Северный Волк</p>"
                     "<p style=\"font-size:16px\">The hero walks the island, the pillars raise the army, the gate holds until the wonder falls.</p>"
                     "<table class=figures><tr><td>1 111</td><td>+ 8 888</td></tr><tr><td>40 404</td><td>− 7 007</td></tr>"
                     "<tr><td>123 456</td><td>× 9 990</td></tr></table></div></div>\n";
    }
    std::string licence = pack.files.contains("fonts/LICENSE") ? "<p><a href=\"" + html_escape(rel) + "/fonts/LICENSE\">fonts/LICENSE</a>: Noto Sans and Noto Serif, SIL Open Font License 1.1.</p>\n" : "";
    return "<style>" + faces + "</style>\n<h2 id=fonts>Fonts</h2>\n<p>Each role's file and the face it stands for; the number columns line up when the figures are tabular.</p>\n" +
           licence + specimens;
}

std::string gallery_ui_images(const Pack& pack, const std::string& rel) {
    std::string out = "<h2 id=pictures>Interface pictures</h2>\n";
    for (const auto& [path, bytes] : pack.files)
        if (path.starts_with("ui/") && path.ends_with(".png"))
            out += "<figure><img class=wide src=\"" + html_escape(rel + "/" + path) + "\" alt=\"" + html_escape(path) + "\"><figcaption>" +
                   html_escape(path) + "</figcaption></figure>\n";
    return out;
}

std::string gallery_sounds(const Pack& pack, const std::string& rel) {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : pack.files)
        if (path.starts_with("audio/") && (path.ends_with(".mp3") || path.ends_with(".wav") || path.ends_with(".ogg"))) paths.push_back(path);
    struct Row {
        std::string text;
        double seconds = 0;
    };
    // Sized before the parallel loop so that each task writes only its own element: no lock is
    // needed, and the rows keep the order of paths whichever decode finishes first.
    std::vector<Row> rows(paths.size());
    parallel_for(paths.size(), [&](std::size_t i) {
        // A file that does not decode still gets its row, with 0.00 s, 0 channels and both levels
        // at −∞, so it shows up in the table.
        auto d = audio::decode(pack.files.at(paths[i]));
        float peak = 0;
        double sum = 0;
        if (d)
            for (float v : d->samples) {
                peak = std::max(peak, std::fabs(v));
                // Summed in double: a long track adds up a great many small squares, which a float
                // total would start to swallow.
                sum += static_cast<double>(v) * v;
            }
        // The mean runs over the whole sample vector, not per channel. Samples 0.5 and -0.5 give a
        // sum of 0.5, a mean of 0.25 and an RMS of 0.5, equal to their peak.
        float rms = d && !d->samples.empty() ? static_cast<float>(std::sqrt(sum / static_cast<double>(d->samples.size()))) : 0.0f;
        double seconds = d && d->rate > 0 ? static_cast<double>(d->frames()) / d->rate : 0;
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(2);
        o << "<tr><td>" << html_escape(paths[i].substr(6)) << "</td><td><audio controls preload=none src=\"" << html_escape(rel + "/" + paths[i])
          << "\"></audio></td><td>" << seconds << " s</td><td>" << (d ? d->channels : 0) << "</td><td>" << dbfs(peak) << "</td><td>" << dbfs(rms)
          << "</td></tr>\n";
        rows[i] = {o.str(), seconds};
    });
    std::map<std::string, std::string> groups;
    std::map<std::string, std::size_t> counts;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string g = group_of(paths[i]);
        // Back on one thread, so the shared maps can be filled without locking; rows of a group
        // follow in path order.
        groups[g] += rows[i].text;
        ++counts[g];
    }
    std::string out = "<h2 id=sounds>Sounds</h2>\n<p>Peak and RMS in dBFS, measured on the decoded file.</p>\n";
    for (const auto& [g, text] : groups)
        out += "<details><summary>" + html_escape(g) + " (" + std::to_string(counts[g]) + ")</summary>\n<table><tr><th>file</th><th>play</th><th>length</th><th>channels</th><th>peak</th><th>RMS</th></tr>\n" +
               text + "</table></details>\n";
    return out;
}

std::string gallery_music(const Pack& pack, const std::string& rel) {
    auto it = pack.files.find("audio/music/tracks.json");
    if (it == pack.files.end()) return "";
    nlohmann::json index = nlohmann::json::parse(it->second, nullptr, false);
    if (index.is_discarded()) return "<p>audio/music/tracks.json does not read</p>\n";
    std::string out = "<h2 id=music>Music</h2>\n<table><tr><th>track</th><th>play</th><th>length</th><th>bar</th><th>bars</th></tr>\n";
    for (const auto& [name, e] : index["tracks"].items()) {
        double length = e["length_s"].get<double>(), bar = e["bar_s"].get<double>();
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(3);
        // The file name in the index is relative to audio/. Bars are rounded to the nearest whole:
        // 63.99 s at 2 s a bar is 31.995, shown as 32. A bar length of zero shows 0 rather than
        // dividing.
        o << "<tr><td>" << html_escape(name) << "</td><td><audio controls preload=none src=\"" << html_escape(rel + "/audio/" + e["file"].get<std::string>())
          << "\"></audio></td><td>" << length << " s</td><td>" << bar << " s</td><td>" << (bar > 0 ? std::lround(length / bar) : 0) << "</td></tr>\n";
        out += o.str();
    }
    return out + "</table>\n";
}

}  // namespace art
