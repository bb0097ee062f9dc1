/*
 * Places up to three rainbows once with spawn, then animates them with shine. Spawning builds each
 * mesh fully transparent and leaves its entity hidden. From then on shine puts the clock through
 * strength and quantised, unless ForceBows is on, and hands the result times peak_alpha to arc,
 * which rebuilds the mesh from scratch. Bow::shown records the strength the mesh was last built
 * with, so spawn's arc and its Bow have to start from the same value.
 */
#include "client/battle/rainbows/rainbows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <fmt/format.h>

#include "client/battle/fogbanks/sites.h"
#include "client/battle/rainbows/colour.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"

namespace client::battle::rainbows {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// arc divides by 40 and 12 and sizes its index buffer with them as literals, so a change here has
// to be carried there too.
constexpr std::uint32_t columns = 41, rows = 13;
constexpr float cycle_s = 80, shown_s = 18, fade_s = 5;

}  // namespace

::render::StandardMaterial material() {
    ::render::StandardMaterial m;
    m.base_color = ::render::Color::linear(1, 1, 1, 1);
    m.alpha_mode = ::render::AlphaMode::blend;
    m.unlit = true;
    m.double_sided = true;
    m.culling = ::render::Culling::none;
    return m;
}

void arc(::render::Mesh& mesh, float alpha) {
    mesh = {};
    mesh.positions.reserve(columns * rows);
    mesh.colors.reserve(columns * rows);
    for (std::uint32_t i = 0; i < columns; ++i) {
        const float a = static_cast<float>(i) / 40.0f * pi;
        // In float, sin(pi) can come out just below zero, and a negative base with a fractional
        // exponent gives NaN, hence the max. lift is 0 at both feet and 1 at the crown.
        const float lift = std::pow(std::max(std::sin(a), 0.0f), 0.7f);
        for (std::uint32_t j = 0; j < rows; ++j) {
            const float t = static_cast<float>(j) / 12.0f;
            const float r = (0.5f - t) * 1.1f + 5.5f;
            mesh.positions.push_back({r * std::cos(a), r * std::sin(a), 0});
            const float band = 5 * std::min(t, 1.0f);
            const auto c = static_cast<std::size_t>(std::floor(band));
            // Row 6 has t = 0.5 and band 2.5, so it is half band 2 and half band 3. In the last
            // row c is already 5; the min keeps the second index at 5 instead of 6.
            const Rgb rgb = colour(c, std::min<std::size_t>(c, 4) + 1, band - static_cast<float>(c));
            mesh.colors.push_back({rgb[0], rgb[1], rgb[2], alpha * std::sin(pi * t) * lift});
        }
    }
    mesh.indices.reserve(40 * 12 * 6);
    for (std::uint32_t i = 0; i < columns - 1; ++i)
        for (std::uint32_t j = 0; j < rows - 1; ++j) {
            // v + 1 is the next row inward in the same column, and v + rows is the same row in the
            // next column.
            const std::uint32_t v = rows * i + j;
            mesh.indices.insert(mesh.indices.end(), {v, v + 1, v + rows, v + 1, v + rows + 1, v + rows});
        }
}

float strength(float offset, float now) {
    float c = std::fmod(offset + now, cycle_s);
    if (c < 0) c += cycle_s;
    // Written as a negation so that a NaN clock also gives 0.
    if (!(c <= shown_s)) return 0;
    const float x = std::min({c / fade_s, 1.0f, (shown_s - c) / fade_s});
    return x * x * (3 - 2 * x);
}

float quantised(float s) { return core::num::round_half_away(s / 0.02f) * 0.02f; }

// The offsets are 11, 37.67 and 64.33 s. Rainbow 0 therefore starts at full strength and is gone
// at 7 s, rainbow 2 begins at 15.67 s and rainbow 1 at 42.33 s.
float offset_of(std::size_t i) { return static_cast<float>(i) * cycle_s / 3.0f + 11.0f; }

std::size_t spawn(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                  engine::Assets<::render::StandardMaterial>& materials, const config::Game& game,
                  const view::ViewRotation& view, const land::Land& land) {
    const auto look = materials.add(material());
    const std::vector<engine::Vec3> spots = fogbanks::mist_spots(game, view, land);
    const std::size_t n = std::min(spots.size(), most_bows);
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3 at{spots[i].x, -0.45f, spots[i].z};
        const sim::Vec2 m = view.to_sim(at);
        logging::debug("client::battle::rainbows", fmt::format("rainbow {} over the mist at ({}, {}, {}) (sim ({}, {}))",
                                                               i, at.x, at.y, at.z, m.x, m.y));
        ::render::Mesh mesh;
        arc(mesh, 0);
        const auto handle = meshes.add(std::move(mesh));
        commands.spawn(Bow{handle, offset_of(i), 0}, engine::Transform::from_translation(at), ::render::Mesh3d{handle},
                       ::render::MeshMaterial<::render::StandardMaterial>{look}, engine::Visibility::hidden,
                       ::render::NotShadowCaster{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
    return n;
}

void shine(engine::Res<engine::Time> time, engine::OptRes<ForceBows> force,
           engine::Query<const engine::GlobalTransform, engine::With<camera::RtsCamera>> cameras,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes,
           engine::Query<Bow, engine::Transform, engine::Visibility> bows) {
    const auto now = static_cast<float>(time->elapsed_secs());
    const bool forced = force && force->on;
    std::optional<engine::Vec3> eye;
    std::size_t seen = 0;
    for (auto [g] : cameras) {
        eye = g.translation;
        ++seen;
    }
    if (seen != 1) eye.reset();
    for (auto [bow, tf, visibility] : bows) {
        const float q = quantised(forced ? 1.0f : strength(bow.read().offset, now));
        visibility.set_if_changed(q > 0 ? engine::Visibility::inherited : engine::Visibility::hidden);
        if (eye) {
            const engine::Vec3 at = tf.read().translation;
            // The ring lies in its local XY plane, so this yaw points its +z at the eye. Height is
            // left out, which keeps the ring upright.
            const engine::Quat turn = engine::Quat::from_axis_angle({0, 1, 0}, std::atan2(eye->x - at.x, eye->z - at.z));
            if (!(tf.read().rotation == turn)) tf->rotation = turn;
        }
        // Half a quantising step: a real change is at least 0.02, so float noise alone does not
        // rebuild the mesh.
        if (std::fabs(q - bow.read().shown) >= 0.01f) {
            bow->shown = q;
            if (auto* mesh = meshes->get_mut(bow.read().mesh)) arc(*mesh, q * peak_alpha);
        }
    }
}

}  // namespace client::battle::rainbows
