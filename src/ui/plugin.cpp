/*
 * Wires the interface into the app: build creates the resources the systems share, then registers
 * picking, layout and drawing in separate schedules. Font replacement goes through the
 * TextPipeline resource, so it works only once that exists.
 */
#include "ui/plugin.h"

#include "ui/draw_list.h"
#include "ui/layout/system.h"
#include "ui/material.h"
#include "ui/picking.h"
#include "ui/text/pipeline.h"

#include <engine/assets.h>
#include <engine/schedule.h>

namespace ui {

void UiPlugin::build(engine::App& app) {
    app.init_resource<Viewport>();
    app.init_resource<HoverMap>();
    app.init_resource<UiStack>();
    app.init_resource<LayoutStats>();
    app.init_resource<DrawList>();
    app.init_resource<MaterialRecords>();
    app.init_resource<MaterialKinds>();
    // A pipeline inserted before the plugin is built is kept, along with any default font already
    // replaced in it.
    if (!app.world().has<text::TextPipeline>()) app.insert_resource(text::TextPipeline{});
    engine::init_asset<text::Font>(app);
    // Without an asset server no file loader is registered, and the rest of the setup still goes
    // ahead.
    if (auto server = app.world().get_resource_mut<engine::AssetServer>())
        server->register_loader<text::Font>({"ttf", "otf"}, &text::load_font);

    // The chain fixes the order: the last two systems read the HoverMap that update_hover has just
    // written.
    app.add_systems(engine::PreUpdate, engine::group(ENGINE_SYSTEM(add_button_interaction), ENGINE_SYSTEM(update_hover),
                                                     ENGINE_SYSTEM(update_interaction), ENGINE_SYSTEM(update_relative_cursor))
                                           .chain()
                                           .in_set<PickingSet>());
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(layout::update).in_set<LayoutSet>());
    app.add_systems(engine::Last, ENGINE_SYSTEM(extract_draw_list).in_set<DrawSet>());
}

core::Result<std::monostate, std::string> replace_default_font(engine::World& w, std::string bytes) {
    auto p = w.get_resource_mut<text::TextPipeline>();
    if (!p) return core::unexpected(std::string("could not replace the default font: the interface is not set up"));
    return p->fonts.replace_default(std::move(bytes));
}

}  // namespace ui
