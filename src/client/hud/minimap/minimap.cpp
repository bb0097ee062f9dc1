// The minimap's systems: the build, the timed repaint, the camera steering
// and the right-click orders.
#include "client/hud/minimap/minimap.h"

#include "client/battle/orders/click.h"
#include "client/battle/orders/point.h"
#include "client/battle/terrain/terrain.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"

namespace client::hud::minimap {

namespace {

using ui::Val;

// Wraps a finished picture as a square image. The pixels should hold span.bytes() bytes, four for
// each pixel, row after row. They become the only level, and since mipmaps are off, a repaint has
// just that one level to replace.
render::Image image_of(const Span& span, std::vector<std::uint8_t> pixels) {
    render::Image img;
    img.width = img.height = span.pixels;
    img.encoding = render::Encoding::srgb;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = render::Wrap::clamp;
    img.levels.push_back(std::move(pixels));
    return img;
}

}  // namespace

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::ResMut<engine::Assets<render::Image>> images) {
    Minimap m;
    m.span = Span::of(*game);
    // The terrain is drawn once, with the rotation in force at this moment; later repaints reuse
    // these bytes and turn only the things painted over them.
    m.ground = base_picture(battle::terrain::ground_image(*game, *rotation), m.span);
    // image_of takes its pixels by value, so the image gets a copy and m.ground stays whole as the
    // base of later repaints. m.painted is still empty, so the first repaint is sure to differ
    // from it.
    m.image = images->add(image_of(m.span, m.ground));

    ui::Node root;
    root.position_type = ui::PositionType::absolute;
    root.right = Val::Px(12);
    root.bottom = Val::Px(12);
    const engine::Entity panel = theme::parts::hud_panel(*chisels, root)
                                     .spawn(commands)
                                     .insert(engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
                                     .id();
    ui::Node picture;
    picture.width = Val::Px(node_px);
    picture.height = Val::Px(node_px);
    // The node carries the side in metres, so steer can turn a press into a view point without the
    // Minimap resource. Interaction and RelativeCursorPosition must be spawned with it, or the
    // query in steer would not match the node.
    commands
        .spawn(picture, ui::ImageNode{m.image.id()}, MinimapNode{m.span.side_m}, ui::Interaction::none,
               ui::RelativeCursorPosition{})
        .set_parent(panel);
    // Stored last because the move empties m, while the node above still needs its image handle
    // and span.
    commands.insert_resource(std::move(m));
}

void refresh(engine::OptResMut<Minimap> minimap, engine::ResMut<engine::Assets<render::Image>> images,
             engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
             engine::Res<view::ViewRotation> rotation, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<engine::Time> time) {
    if (!minimap) return;
    Minimap& m = minimap.get();
    m.since += static_cast<float>(time->delta_secs());
    // Expired pings are dropped only inside repaint, so the faster pace holds until a repaint has
    // removed the last of them.
    const float interval = m.pings.empty() ? repaint_s : ping_repaint_s;
    if (m.since < interval) return;
    // Reset to zero instead of taking off the interval, so a long frame costs one repaint: after
    // 0.6 s there is one, not two, and the remainder is forgotten.
    m.since = 0;
    const Picture picture{*scene, info->seat, *rotation, only_camera(cameras),
                          static_cast<float>(time->elapsed_secs())};
    repaint(m, images.get(), picture);
}

void steer(engine::Query<const ui::Interaction, const ui::RelativeCursorPosition, const MinimapNode> nodes,
           engine::Query<battle::camera::RtsCamera> cameras) {
    std::optional<ui::Vec2> pressed;
    std::size_t count = 0;
    float side_m = 0;
    for (auto [interaction, relative, mark] : nodes) {
        ++count;
        // Each node overwrites the values of the one before, so they can be used only when the
        // count below is exactly one. A pressed node without a cursor position also leaves this
        // empty.
        pressed = interaction == ui::Interaction::pressed ? relative.normalized : std::nullopt;
        side_m = mark.side_m;
    }
    if (count != 1 || !pressed) return;
    // Counted in a pass of its own before anything is written, so with several cameras none of
    // them moves.
    std::size_t cams = 0;
    for ([[maybe_unused]] auto [c] : cameras) ++cams;
    if (cams != 1) return;
    for (auto [cam] : cameras) {
        battle::camera::RtsCamera next = cam.read();
        // The battle distance was put aside in saved_distance, so it is restored here as the flag
        // is cleared. Off the island the current distance, and with it the player's zoom, is left
        // alone.
        if (next.on_island) {
            next.distance = next.saved_distance;
            next.on_island = false;
        }
        // The relative position has its zero at the node's centre, as view coordinates do at the
        // map's, so scaling is enough: 0.25 across a 220 m side is x = 55 m.
        next.focus = {pressed->x * side_m, 0.0f, pressed->y * side_m};
        next.pitch = battle::camera::battle_pitch;
        next.fov = battle::camera::battle_fov;
        cam.set_if_changed(next);
    }
}

// Gives one order for the click. Units take precedence: with both units and pillars picked, only
// the units are ordered. Commands use the simulation's point, while marks keep the view point,
// because draw places them without rotating. The link and the minimap may each be null.
void order_at(const Click& click, const battle::units::Selection& selection, const view::ViewRotation& rotation,
              Orders out) {
    const sim::Vec2 point = rotation.to_sim(click.at);
    if (!selection.picked.empty()) {
        if (out.minimap) out.minimap->mark(click.at, click.now);
        battle::orders::order_move(out.pointer, out.link, out.markers, battle::orders::picked_units(selection),
                                   {point, click.at, click.now, click.shift});
        return;
    }
    if (selection.pillars.empty()) return;
    // Each pillar gets its own command but they share one mark. Without a link nothing is sent,
    // yet the mark still shows.
    if (out.link)
        for (std::uint64_t pad : selection.pillars)
            out.link->send(sim::command::Command{sim::command::Command::SetPadRally{pad, point}});
    out.markers.mark(click.at, click.now, battle::orders::MarkKind::Rally);
    if (out.minimap) out.minimap->mark(click.at, click.now);
}

void command(Nodes nodes, engine::Query<const ::render::Window> windows,
             engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
             engine::Res<engine::Input<engine::MouseButton>> mouse, engine::Res<engine::Input<engine::Key>> keyboard,
             engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<view::ViewRotation> rotation, engine::Res<battle::units::Selection> selection,
             engine::ResMut<battle::orders::Pointer> pointer, engine::ResMut<battle::orders::Markers> markers,
             engine::OptResMut<net::GameLink> link, engine::OptResMut<Minimap> minimap) {
    if (!mouse->just_pressed(engine::MouseButton::Right)) return;
    // An order is refused only when a single camera is known to be on the island. With no camera,
    // or several, only_camera returns null and the click goes on.
    if (const auto* cam = only_camera(cameras); cam && cam->on_island) return;
    const ::render::Window* window = battle::orders::only_window(windows);
    const auto at = spot_under(nodes, window, battle::camera::cursor_of(window, *virtual_cursor, *cursor));
    if (!at) return;
    const Click click{*at, static_cast<float>(time->elapsed_secs()),
                      keyboard->pressed(engine::Key::ShiftLeft) || keyboard->pressed(engine::Key::ShiftRight)};
    // Written only when something really changes.
    battle::orders::Pointer p = pointer.read();
    // order_at works on these copies through the references in Orders, so both must outlive the
    // call and be written back after it. The minimap is passed directly, so its mark is stored at
    // once.
    battle::orders::Markers marks = markers.read();
    order_at(click, *selection, *rotation, {p, marks, link ? &link.get() : nullptr, minimap ? &minimap.get() : nullptr});
    pointer.set_if_changed(std::move(p));
    markers.set_if_changed(std::move(marks));
}

}  // namespace client::hud::minimap
