// A thin dark outline under every interface text, so that it stays legible
// over the painted backdrops and the battle. The interface's draw list
// draws an outlined text's eight shifted copies beneath its glyphs (their
// alpha falling with the square of the text's, their shift scaled to
// physical pixels); this plugin only gives every text its outline.
//
//   app.add_plugin(client::hud::outline::OutlinePlugin{});
#pragma once

#include "engine/app.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "ui/text/text.h"

namespace client::hud::outline {

using TextOutline = ui::text::TextOutline;

// sRGB (0.01, 0.02, 0.03) at alpha 0.9, 1.2 logical px wide.
TextOutline every_text_outline();

// Every text without an outline gets one, through deferred commands, in
// PostUpdate before the layout, so a text spawned in Update shows its
// outline in that frame's draw list.
void outline_every_text(engine::Commands commands,
                        engine::Query<engine::Entity, engine::With<ui::text::Text>, engine::Without<TextOutline>> texts);

struct OutlinePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::hud::outline
