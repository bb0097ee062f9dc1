// The portrait's image, its stage (camera and light), the UI node that
// shows it, and the plugin.
#include "client/hud/portrait/portrait.h"
#include "client/hud/plugin.h"
#include "client/render/dress.h"
#include "client/states/app_state.h"
#include "render/stage/stage.h"

namespace client::hud::portrait {

namespace {

constexpr float pi = 3.14159265358979f;

// Carried by both the camera and the light, so leaving InGame removes the pair and the next entry
// can spawn a new one.
engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

}  // namespace

engine::EntityCommands Frame::spawn(engine::Commands& commands) const {
    return commands.spawn(node, image, PortraitFrame{}, ui::Pickable::ignore);
}

// The node starts with display none, so a new frame takes no room in the layout until its display
// is changed.
Frame frame(const Portrait& portrait, float size) {
    Frame f;
    f.node.width = ui::Val::Px(size);
    f.node.height = ui::Val::Px(size);
    f.node.display = ui::Display::none;
    f.image = ui::ImageNode{portrait.image.id()};
    return f;
}

// Runs once at Startup, so the image outlives a match while the camera and light that use it are
// made anew on each entry to InGame.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images) {
    // Without the renderer there is nothing to draw into.
    if (!images) return;
    // 8-bit sRGB, so the interface samples it as the colours it shows.
    Portrait p;
    p.image = images->add(::render::Image::target(image_side, image_side));
    commands.insert_resource(std::move(p));
}

void stage(engine::Commands commands, engine::OptRes<Portrait> portrait) {
    if (!portrait) return;
    ::render::Camera3d camera;
    // pi / 6 is 30 degrees.
    camera.projection = ::render::Perspective{pi / 6, 0.1f, 1000.0f};
    camera.clear_color = ::render::Color::srgb(0.03f, 0.08f, 0.11f);
    camera.order = 0;
    // Starts switched off, so entering a match alone draws no portrait.
    camera.active = false;
    // The same image that frame() puts in its UI node, which is how the picture reaches the
    // interface.
    camera.target = ::render::ImageTarget{portrait->image, 1.0f};
    camera.ev100 = portrait_ev100;
    // The view slopes down 0.5 for every 3 forward, about 9.5 degrees. From height 1.5 it meets
    // height 0 after 9 units, at z = -2606.
    const engine::Vec3 eye{0, 1.5f, -2597};
    commands.spawn(PortraitCamera{}, camera, engine::Transform{eye, look_along({0, -0.5f, -3}), {1, 1, 1}},
                   ::render::stage::OwnTarget{}, client::render::OwnLook{}, ::render::RenderLayers{stage_layer}, on_exit());
    ::render::PointLight light;
    light.color = ::render::Color::srgb(1.0f, 0.92f, 0.8f);
    light.intensity = 900000.0f;
    // The light stands 2 to the right of the eye and 2 above it, at the same z. It shares
    // stage_layer with the camera; both need the same layer for the light to count in the picture.
    light.range = 20.0f;
    light.shadows = false;
    commands.spawn(light, engine::Transform::from_translation({2.0f, 3.5f, -2597}), engine::Visibility::inherited,
                   ::render::RenderLayers{stage_layer}, on_exit());
}

// Looks through read() first, so the resource is written only when there is a shown value to
// reset.
void forget(engine::OptResMut<Portrait> portrait) {
    if (portrait && portrait.read().shown) portrait->shown.reset();
}

void PortraitPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(stage));
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(forget));
    // A Gesture that is already in the world is kept.
    if (!app.world().has<Gesture>()) app.insert_resource(Gesture{});
    auto s = ENGINE_SYSTEM(show);
    auto f = ENGINE_SYSTEM(fit);
    auto l = ENGINE_SYSTEM(liven);
    auto i = ENGINE_SYSTEM(isolate);
    // The four run in the order show, fit, liven, isolate. Each after() names the system before
    // it, so a new step has to be linked into this chain to get a fixed place.
    s.run_if(hud::in_game());
    f.run_if(hud::in_game()).after(s);
    l.run_if(hud::in_game()).after(f);
    i.run_if(hud::in_game()).after(l);
    app.add_systems(engine::Update, s);
    app.add_systems(engine::Update, f);
    app.add_systems(engine::Update, l);
    app.add_systems(engine::Update, i);
}

}  // namespace client::hud::portrait
