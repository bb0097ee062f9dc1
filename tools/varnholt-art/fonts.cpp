#include "fonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace art {

namespace fs = std::filesystem;

namespace {

// Ignores case, so "semibold" matches "SemiBold". The length test comes first because std::equal
// is given no end for b, and the casts keep bytes above 127 from reaching tolower as negative
// values, which is undefined.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// fontconfig always answers with its nearest face; only a face whose family
// and style are the ones asked for is taken.
std::optional<std::string> fontconfig_find(const std::string& family, const std::string& style) {
    // Runs on each lookup; once the configuration is loaded, FcInit does nothing and reports
    // success.
    if (!FcInit()) return std::nullopt;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Both substitutions have to run before FcFontMatch: the first applies the configuration's
    // rules, the second fills in properties left unset. The rules may add other families to the
    // pattern, so the check below looks at the match and not at the pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                  FcPatternDestroy);
    if (!match || result != FcResultMatch) return std::nullopt;
    // A face can list several family and style names, so the index runs until fontconfig has no
    // more values, and one equal name is enough.
    auto has = [&](const char* object, const std::string& want) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(match.get(), object, i, &value) == FcResultMatch; ++i)
            if (same_text(reinterpret_cast<const char*>(value), want)) return true;
        return false;
    };
    FcChar8* file = nullptr;
    if (!has(FC_FAMILY, family) || !has(FC_STYLE, style)) return std::nullopt;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    // Copied into a string because the pointer belongs to the match pattern, which is freed on
    // return.
    return std::string(reinterpret_cast<const char*>(file));
}

// A font file from the system: a regular file of sane size.
core::Result<std::string, std::string> read_font(const std::string& path) {
    // 64 shifted left by 20 is 67,108,864 bytes (64 MiB); a file of exactly that size still
    // passes.
    constexpr std::uintmax_t limit = 64u << 20;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return core::unexpected(path + ": not a regular file");
    auto size = fs::file_size(path, ec);
    if (ec || size > limit) return core::unexpected(path + ": unreadable or too large");
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    if (!f.good() && !f.eof()) return core::unexpected(path + ": cannot read");
    return bytes;
}

// Opens only face 0 of the data. FreeType reads the caller's bytes in place, so the face is
// released before returning, and the error code is kept so that the message can be built after the
// clean-up.
core::Result<std::monostate, std::string> loads_with_freetype(const std::string& bytes) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return core::unexpected(std::string("cannot start FreeType"));
    FT_Face face = nullptr;
    FT_Error err = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0, &face);
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (err != 0) return core::unexpected("FreeType error " + std::to_string(err));
    return std::monostate{};
}

constexpr const char* licence_file = "/usr/share/doc/fonts-noto-core/copyright";

}  // namespace

FontLookup fontconfig_lookup() { return fontconfig_find; }

// Built once on the first call, so the returned reference stays valid for later callers.
const std::vector<FontRole>& font_roles() {
    static const std::vector<FontRole> roles = [] {
        // Debian 12's package ships Regular and Bold only; the nearest weight
        // stands in for the others, the Display cut before the plain serif.
        const std::string display = "Noto Serif Display", serif = "Noto Serif", sans = "Noto Sans";
        // The order of each list is the order of the search. For small_caps.ttf that is Display
        // Medium, Serif Medium, Display Regular, Serif Regular. A role with an empty list has no
        // fallback, so add_fonts fails when its one face is absent.
        std::vector<FontRole> r = {
            {"display.ttf", display, "SemiBold", {{serif, "SemiBold"}, {display, "Bold"}, {serif, "Bold"}}},
            {"ornate.ttf", display, "Black", {{serif, "Black"}, {display, "ExtraBold"}, {serif, "ExtraBold"}, {display, "Bold"}, {serif, "Bold"}}},
            {"small_caps.ttf", display, "Medium", {{serif, "Medium"}, {display, "Regular"}, {serif, "Regular"}}},
            {"sans.ttf", sans, "Medium", {{sans, "Regular"}}},
            {"sans_bold.ttf", sans, "Bold", {}},
            {"default.ttf", sans, "Regular", {}},
        };
        return r;
    }();
    return roles;
}

// Shapes the ten digits as one run and returns their advances in font units, since no scale is set
// on the font. The blob refers to the caller's bytes without copying them, so they must stay
// unchanged until it is destroyed.
core::Result<std::vector<int>, std::string> digit_advances(const std::string& bytes) {
    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, "0123456789", -1, 0, -1);
    // hb_shape needs a direction, and this fills it in with the script and language.
    hb_buffer_guess_segment_properties(buf);
    hb_feature_t features[2];
    hb_feature_from_string("tnum=1", -1, &features[0]);
    hb_feature_from_string("lnum=1", -1, &features[1]);
    hb_shape(font, buf, features, 2);
    unsigned count = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    std::vector<int> advances;
    bool missing = false;
    // The position and glyph arrays belong to the buffer, so they are read out before it is
    // destroyed. After shaping, codepoint holds a glyph index, and index 0 is the glyph for a
    // missing character.
    for (unsigned i = 0; i < count; ++i) {
        advances.push_back(pos[i].x_advance);
        if (info[i].codepoint == 0) missing = true;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    // A count other than 10 means the digits did not map one to one to glyphs, so the advances
    // could not be compared digit by digit.
    if (count != 10 || missing) return core::unexpected(std::string("the face has no glyphs for the digits"));
    return advances;
}

core::Result<std::monostate, std::string> add_fonts(Pack& pack, const FontLookup& lookup) {
    for (const FontRole& role : font_roles()) {
        std::optional<std::string> file = lookup(role.family, role.style);
        for (const auto& [family, style] : role.stand_ins) {
            if (file) break;
            file = lookup(family, style);
        }
        if (!file) return core::unexpected("font face " + role.face() + " not found; install fonts-noto-core");
        auto bytes = read_font(*file);
        if (!bytes) return core::unexpected("font face " + role.face() + ": " + bytes.error());
        if (auto ok = loads_with_freetype(*bytes); !ok) return core::unexpected("font face " + role.face() + " does not load: " + ok.error());
        auto advances = digit_advances(*bytes);
        // Looks for the first neighbouring pair that differs; reaching the end means all ten are
        // equal. Advances of 572, 572, 560 stop at the second value and fail the role. A face
        // whose digits could not be shaped gets the same message.
        if (!advances || std::adjacent_find(advances->begin(), advances->end(), std::not_equal_to<>()) != advances->end())
            return core::unexpected("figures of " + role.face() + " are not tabular");
        // Moved only here, because the checks above still read the bytes.
        pack.put("fonts/" + role.file, std::move(*bytes));
    }
    if (auto text = read_font(licence_file)) {
        pack.put("fonts/LICENSE", std::move(*text));
    } else {
        pack.warnings.push_back(std::string("no licence text at ") + licence_file + "; fonts/LICENSE names the licence only");
        pack.put("fonts/LICENSE",
                 "The fonts in this folder are Noto Sans and Noto Serif from the Noto project,\n"
                 "licensed under the SIL Open Font License, Version 1.1.\n");
    }
    return std::monostate{};
}

}  // namespace art
