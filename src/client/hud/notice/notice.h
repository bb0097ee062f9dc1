// The refusal notice: the newest `Denied` as one red line across the upper
// middle of the battle HUD, held for 1.6 s and faded out over the next
// 0.5 s. A new refusal replaces the line at once and restarts the hold.
// The line is written only when its text or opacity changes.
#pragma once

#include <string>

#include "client/hud/notice.h"
#include "engine/engine.h"
#include "ui/text/text.h"

namespace client::hud::notice {

struct Notice {
    std::string text;  // the line to show; empty before any refusal
    float start = 0;   // seconds since start-up when it was set
    bool operator==(const Notice&) const = default;
};

// Marks the notice's text node.
struct NoticeLine {};

// The opacity at an age in seconds: 1 for 1.6 s, then down to 0 at 2.1 s.
float alpha(float age);

// The row 116 px below the window's top, its line centred, both ignoring
// the pointer; removed on leaving the match.
void build(engine::Commands commands);

void show(engine::Res<engine::Time> time, engine::MessageReader<Denied> denied, engine::ResMut<Notice> notice,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<NoticeLine>> lines);

}  // namespace client::hud::notice
