/*
 * Builds the sheets' HTML pages as strings from a list of shots; writing them to disk is left to
 * the caller. page() picks one of three builders, each of which walks the shots in its own
 * grouping, turns them into figures or table cells and hands the body to document() for the frame
 * and style. Picture links are bare names from Shot::file(), so a page works only in the folder
 * that holds its pictures.
 */
#include "client/sheet/gallery.h"

#include <algorithm>

#include <fmt/format.h>

namespace client::sheet {

namespace {

constexpr std::string_view camera_style =
    "body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}.row{display:grid;grid-template-"
    "columns:repeat(5,1fr);gap:10px}figure{margin:0}img{width:100%;border:1px solid "
    "#6b5a33}figcaption{font-size:13px;margin-top:4px}h2{color:#e9c46a}";
constexpr std::string_view map_style =
    "body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}main{display:grid;grid-template-"
    "columns:repeat(auto-fill,minmax(520px,1fr));gap:16px}figure{margin:0}img{width:100%;border:1px solid "
    "#6b5a33}figcaption{color:#e9c46a;padding:4px 0}";
constexpr std::string_view look_style =
    "body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}table{border-collapse:collapse;"
    "width:100%}td,th{padding:6px;vertical-align:top}th{color:#e9c46a;text-align:left;white-space:nowrap}img{"
    "width:100%;border:1px solid #6b5a33}";

// These must equal the group texts plan() writes, letter for letter: a shot whose group is not
// listed here gets no place on the camera page.
constexpr std::string_view groups[] = {"Picks", "Distance", "Pitch", "Lens"};

// The default look, which the look page's introduction names.
constexpr std::uint64_t default_look = 1;

std::string document(std::string_view title, std::string_view style, std::string_view body) {
    // Style and body are arguments, not part of the format string, so the braces in the CSS are
    // not read as fmt fields. All three are inserted unchanged, so the caller escapes them.
    return fmt::format(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>{0}</title><style>{1}</style></head><body><h1>{0}"
        "</h1>{2}</body></html>",
        title, style, body);
}

std::string figure(const Shot& s) {
    const std::string file = escape_html(s.file());
    return fmt::format("<figure><a href=\"{0}\"><img src=\"{0}\" loading=\"lazy\"></a><figcaption>{1}</figcaption></figure>",
                       file, escape_html(s.label));
}

std::string cell(const Shot& s) {
    const std::string file = escape_html(s.file());
    return fmt::format("<td><a href=\"{0}\"><img src=\"{0}\" loading=\"lazy\"></a></td>", file);
}

}  // namespace

// Reads each input byte once and never its own output, so a reference just written is not escaped
// again: "R&D" becomes "R&amp;D". An apostrophe passes through, so attributes built from this text
// must stay in double quotes.
std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string gallery(const std::vector<Shot>& shots) {
    std::string body = fmt::format(
        "<p>Same frozen moment per scene. Picks: candidate settings side by side, five for the battlefield and five "
        "for the island. Distance: {}° pitch, {}° lens. Pitch: {} m, {}° lens. Lens: {}° pitch, distance set so the "
        "ground view keeps the same width.</p>",
        56, 40, 26, 40, 56);
    // Headings come from the fixed tables and not from the shots, so a scene that keep() removed
    // still shows its headings over empty rows.
    for (const SceneRow& scene : scenes) {
        body += fmt::format("<h2>{}</h2>", escape_html(scene.name));
        for (std::string_view group : groups) {
            body += fmt::format("<h3>{}</h3><div class=\"row\">", escape_html(group));
            for (const Shot& s : shots)
                if (s.scene == scene.name && s.group == group) body += figure(s);
            body += "</div>";
        }
    }
    return document("Camera sheet", camera_style, body);
}

std::string map_gallery(const std::vector<Shot>& shots) {
    std::string body = "<main>";
    for (const Shot& s : shots) body += figure(s);
    body += "</main>";
    return document("Map sheet", map_style, body);
}

std::string look_gallery(const std::vector<Shot>& shots) {
    const std::vector<std::string> names = look_names();
    std::string body = fmt::format(
        "<p>Same frozen moment under each lighting and post-processing preset (camera: 36 m, 52°, 35° lens; island "
        "at its own preset). Row 0 is the look before this milestone; row {} ({}) is the default.</p>",
        default_look, escape_html(names.at(default_look)));
    body += "<table><tr><th></th>";
    for (const SceneRow& scene : scenes) body += fmt::format("<th>{}</th>", escape_html(scene.name));
    body += "</tr>";
    // The row number is the preset index. A shot without a look equals no index and is left out of
    // the table.
    for (std::uint64_t look = 0; look < names.size(); ++look) {
        body += fmt::format("<tr><th>{}. {}</th>", look, escape_html(names[look]));
        for (const Shot& s : shots)
            if (s.look == look) body += cell(s);
        body += "</tr>";
    }
    body += "</table>";
    return document("Look sheet", look_style, body);
}

std::string page(const std::vector<Shot>& shots) {
    // Map is asked first because the map plan's Overview shot carries look 0: with the tests
    // swapped, that one shot would turn the map sheet into a look page. An empty list matches
    // neither test and gives the camera page.
    if (std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return s.group == "Map"; })) return map_gallery(shots);
    if (std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return s.look.has_value(); })) return look_gallery(shots);
    return gallery(shots);
}

}  // namespace client::sheet
