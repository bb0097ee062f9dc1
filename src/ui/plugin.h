// UiPlugin: the interface's resources and systems. Picking and
// interaction run in PreUpdate (PickingSet, which the window layer orders
// after it fills the input), the layout in PostUpdate (LayoutSet, which
// others order against), the draw list in Last (DrawSet). Fonts are
// engine assets: add AssetPlugin first to load them from files.
#pragma once

#include <engine/app.h>

#include <core/result.h>

#include <string>
#include <variant>

namespace ui {

struct PickingSet {};
struct LayoutSet {};
struct DrawSet {};

struct UiPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Replaces the font of texts that name none; every text is laid out again.
core::Result<std::monostate, std::string> replace_default_font(engine::World& w, std::string bytes);

}  // namespace ui
