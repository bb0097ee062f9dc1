// Typing into the almanac's search: the rules of one edit, the system that
// applies the frame's keys and text to the search while the almanac page
// shows, and the search box's blinking caret.
//
//   std::string s = "ork";
//   almanac::backspace(s);            // "or"
//   almanac::append(s, "c");          // "orc"
#pragma once

#include <string>
#include <string_view>

#include "client/screens/almanac/button.h"
#include "client/screens/home/page.h"
#include "engine/input.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/time.h"
#include "ui/text/text.h"

namespace client::screens::almanac {

// Appends typed text when it is not blank and the search stays within 32
// bytes; whitespace comes only through the Space key.
void append(std::string& search, std::string_view typed);
// One blank, never at the start, only while the search holds 1 to 31 bytes.
void space(std::string& search);
// Removes the last character, however many bytes it takes.
void backspace(std::string& search);

// Whether a Control, Alt or Super key is held: the frame's typing is then
// a shortcut, not text.
bool modifier_held(const engine::Input<engine::Key>& keys);

void typing(engine::MessageReader<engine::KeyboardInput> keys, engine::MessageReader<engine::TextInput> texts,
            engine::Res<engine::Input<engine::Key>> held, engine::Res<home::Page> page, engine::ResMut<Search> search);

inline constexpr double caret_period_s = 0.55;
// "|" in the first half of each 1.1 s, else a blank.
std::string_view caret_at(double seconds);
void caret(engine::Res<engine::Time> time, engine::Res<Search> search,
           engine::Query<ui::text::Text, ui::text::TextColor, engine::With<SearchText>> boxes);

}  // namespace client::screens::almanac
