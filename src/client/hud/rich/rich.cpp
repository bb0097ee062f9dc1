/*
 * Splits marked-up text into words and icon names, pairs each icon with the word after it, and
 * spawns the result as UI nodes. line_in drives the whole path: pieces cuts the text at its
 * braces, groups does the pairing, and each group becomes a small row inside a wrapping one. plain
 * takes a path of its own and yields a single string without the tokens. Both paths find words
 * with the same Unicode-aware splitter, and no state is kept between calls.
 */
#include "client/hud/rich/rich.h"

#include <algorithm>
#include <cstdint>

#include "ui/text/text.h"

namespace client::hud::rich {

namespace {

// One code point of UTF-8 from s at i, advancing i; a broken byte reads
// as itself so that nothing is lost or looped over.
char32_t next(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3. A stray
    // continuation byte such as 0xA9 gives 0.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text is read as a single byte, which keeps s[i + k]
    // below in range.
    if (i + extra >= s.size()) extra = 0;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh by the next call.
            ++i;
            return b;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 =
        // 0xE9.
        c = (c << 6) | (t & 0x3F);
    }
    i += 1 + extra;
    return c;
}

// The Unicode White_Space property.
bool white(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Calls f with each run of non-white characters, as a view into s, so f must copy what it wants to
// keep. Leading, trailing and repeated white space yields no empty words.
template <class F>
void each_word(std::string_view s, F&& f) {
    std::size_t i = 0, start = 0;
    bool in_word = false;
    while (i < s.size()) {
        // The offset before decoding, so that a word ends in front of the space, however many
        // bytes that space takes.
        const std::size_t at = i;
        const bool space = white(next(s, i));
        if (space && in_word) f(s.substr(start, at - start)), in_word = false;
        if (!space && !in_word) start = at, in_word = true;
    }
    if (in_word) f(s.substr(start));
}

}  // namespace

// "{gold}12 and {time}" gives Icon gold, Word 12, Word and, Icon time. A token also splits the
// text around it: "a{x}b" gives two words. A closing brace with no opening one before it is an
// ordinary character.
std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    auto words = [&](std::string_view s) { each_word(s, [&](std::string_view w) { out.emplace_back(Word{std::string(w)}); }); };
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        if (open == std::string_view::npos) {
            words(text);
            break;
        }
        words(text.substr(0, open));
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            // The rest goes in whole, white space included, and is not split into words.
            out.emplace_back(Word{std::string(text.substr(open))});
            break;
        }
        out.emplace_back(Icon{std::string(text.substr(open + 1, close - open - 1))});
        text = text.substr(close + 1);
    }
    return out;
}

// An icon waits in pending for the next word. "{gold}12 and {time}" gives (gold, 12), (no icon,
// and), (time, empty).
std::vector<Group> groups(const std::vector<Piece>& list) {
    std::vector<Group> out;
    std::optional<std::string> pending;
    for (const Piece& p : list) {
        if (const auto* w = std::get_if<Word>(&p)) {
            out.push_back(Group{std::move(pending), w->text});
            // A moved-from optional still counts as holding a value, so without this reset the
            // next word would get an icon too.
            pending.reset();
        } else {
            // Two icons in a row: the first gets a group of its own with an empty word.
            if (pending) out.push_back(Group{std::move(pending), {}});
            pending = std::get<Icon>(p).name;
        }
    }
    if (pending) out.push_back(Group{std::move(pending), {}});
    return out;
}

// Tokens are cut out before the words are split, so "a{x}b" becomes "ab" here. An unclosed brace
// ends the text, and what follows it is left out.
std::string plain(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        // With no brace left, open is npos and substr takes the whole remainder.
        kept += text.substr(0, open);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        text = text.substr(close + 1);
    }
    std::string out;
    each_word(kept, [&](std::string_view w) {
        if (!out.empty()) out += ' ';
        out += w;
    });
    return out;
}

// A channel of 0.4 gives 0.7 in the tint and 0.32 in the shade. The colour's own alpha is not
// used; both come out opaque.
icon::Paint ink(ui::Color colour) {
    const auto [r, g, b] = colour.to_srgb();
    icon::Paint p;
    p.tint = ui::Color::srgb(std::min(0.5f * r + 0.5f, 1.0f), std::min(0.5f * g + 0.5f, 1.0f),
                             std::min(0.5f * b + 0.5f, 1.0f), 1);
    p.shade = ui::Color::srgb(0.8f * r, 0.8f * g, 0.8f * b, 1);
    p.back.reset();
    p.glow = 0;
    return p;
}

theme::parts::Piece word(std::string_view text, float size, ui::Color colour,
                         const std::optional<screens::FontHandle>& font) {
    theme::parts::Piece p;
    p.text = ui::text::Text{std::string(text)};
    ui::text::TextFont f;
    f.font = theme::parts::font(font);
    f.size = size;
    if (!font) f.features = ui::text::figures();
    p.font = std::move(f);
    p.colour = ui::text::TextColor{colour};
    const float offset = font ? 1.0f : 1.5f;
    p.text_shadow = ui::text::TextShadow{ui::Color::black().with_alpha(0.85f), {offset, offset}};
    return p;
}

engine::Entity line_in(engine::Commands& commands, engine::Entity parent, std::string_view text, const LineStyle& style,
                       icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials) {
    // At size 14 the icons are 17.5 px and the groups stand 4.2 px apart.
    const float icon_size = 1.25f * style.size;
    const icon::Paint paint = ink(style.colour);
    ui::Node row;
    row.flex_direction = ui::FlexDirection::row;
    row.flex_wrap = ui::FlexWrap::wrap;
    row.align_items = ui::AlignItems::centre;
    row.row_gap = ui::Val::Px(2);
    row.column_gap = ui::Val::Px(0.3f * style.size);
    // Spawned before the text is looked at, so an empty text still returns a valid row, with no
    // children.
    const engine::Entity line_node = commands.spawn(row).set_parent(parent).id();
    for (const Group& g : groups(pieces(text))) {
        ui::Node group;
        group.flex_direction = ui::FlexDirection::row;
        group.align_items = ui::AlignItems::centre;
        group.column_gap = ui::Val::Px(2);
        const engine::Entity holder = commands.spawn(group).set_parent(line_node).id();
        if (g.icon) {
            auto [node, material] = icons.node(*g.icon, paint, icon_size, materials);
            commands.spawn(node, material).set_parent(holder);
        }
        if (!g.word.empty()) word(g.word, style.size, style.colour, style.font).spawn(commands).set_parent(holder);
    }
    return line_node;
}

engine::Entity line(engine::Commands& commands, engine::Entity parent, std::string_view text, ui::Color colour,
                    float size, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials) {
    return line_in(commands, parent, text, LineStyle{colour, size, std::nullopt}, icons, materials);
}

}  // namespace client::hud::rich
