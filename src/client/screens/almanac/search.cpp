/*
 * Edits the search text and draws it with its caret. typing works on a copy, sends key presses to
 * space and backspace and typed text to append, and writes the copy back if it differs; caret then
 * composes the box's text from the result.
 */
#include "client/screens/almanac/search.h"

#include <cmath>

#include <fmt/format.h>

#include "client/screens/almanac/blocks/blocks.h"

namespace client::screens::almanac {

namespace {

// True for a control byte anywhere or for nothing but blanks, the empty text included. The
// unsigned cast lets UTF-8 bytes from 0x80 up pass; as a signed char they would be negative and
// fall below 0x20.
bool blank_or_control(std::string_view text) {
    bool printable = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
        if (u != ' ') printable = true;
    }
    return !printable;
}

}  // namespace

void append(std::string& search, std::string_view typed) {
    if (typed.empty() || blank_or_control(typed)) return;
    // As with the Space key, no blank starts the search.
    if (search.empty())
        while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    // Text that does not fit is dropped whole, not cut, so no character is split: at 31 bytes "a"
    // still fits, a two-byte "é" does not.
    if (search.size() + typed.size() > search_limit) return;
    search += typed;
}

void space(std::string& search) {
    if (search.empty() || search.size() >= search_limit) return;
    search += ' ';
}

void backspace(std::string& search) {
    if (search.empty()) return;
    // For "aé", bytes 61 C3 A9, end starts at A9, steps back to C3, and the erase leaves "a".
    std::size_t end = search.size() - 1;
    // Back over continuation bytes to the character's first byte.
    while (end > 0 && (static_cast<unsigned char>(search[end]) & 0xC0) == 0x80) --end;
    search.erase(end);
}

bool modifier_held(const engine::Input<engine::Key>& keys) {
    using engine::Key;
    return keys.any_pressed({Key::ControlLeft, Key::ControlRight, Key::AltLeft, Key::AltRight, Key::SuperLeft,
                             Key::SuperRight});
}

void typing(engine::MessageReader<engine::KeyboardInput> keys, engine::MessageReader<engine::TextInput> texts,
            engine::Res<engine::Input<engine::Key>> held, engine::Res<home::Page> page, engine::ResMut<Search> search) {
    if (modifier_held(*held)) {
        // Discarded, not left unread, or the shortcut's keys could be typed in a later frame once
        // the modifier is up.
        keys.clear();
        texts.clear();
        return;
    }
    const bool here = *page == home::Page::Almanac;
    std::string text = search.read().text;
    // Both loops read to the end on other pages too, so that keys pressed there do not turn up
    // here later.
    while (const engine::KeyboardInput* k = keys.next()) {
        if (!here || !k->pressed) continue;
        switch (k->key) {
            case engine::Key::Space: space(text); break;
            case engine::Key::Backspace: backspace(text); break;
            case engine::Key::Escape: text.clear(); break;
            default: break;
        }
    }
    while (const engine::TextInput* t = texts.next())
        if (here) append(text, t->text);
    if (text != search.read().text) search->text = std::move(text);
}

std::string_view caret_at(double seconds) {
    // Counts the half periods gone by: 0.6 s gives 1, a blank; 1.2 s gives 2, the bar again.
    const auto half = static_cast<long long>(std::floor(seconds / caret_period_s));
    return half % 2 == 0 ? "|" : " ";
}

void caret(engine::Res<engine::Time> time, engine::Res<Search> search,
           engine::Query<ui::text::Text, ui::text::TextColor, engine::With<SearchText>> boxes) {
    const std::string_view mark = caret_at(time->elapsed_secs());
    const bool typed = !search->text.empty();
    const std::string want = typed ? fmt::format("{}{}", search->text, mark) : fmt::format("Type to search{}", mark);
    const ui::Color colour = typed ? blocks::ink_colour() : blocks::muted_colour();
    for (auto [text, tint] : boxes) {
        if (text.read().text != want) text->text = want;
        if (tint.read().color != colour) tint->color = colour;
    }
}

}  // namespace client::screens::almanac
