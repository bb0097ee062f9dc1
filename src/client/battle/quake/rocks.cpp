/*
 * Works out the rocks that a shock or a slam throws and spawns them as debris. `shock_rocks` and
 * `slam_rocks` are computed from their arguments and the land alone, with hashes in place of a
 * random generator, so equal input gives equal rocks. Each rock's angle sets both its start point
 * and its flight, which makes the rocks fly outwards. `throw_rock` then turns one record into an
 * entity.
 */
#include "client/battle/quake/rocks.h"

#include <algorithm>
#include <cmath>

#include "client/battle/dissect/debris.h"
#include "client/battle/quake/quake.h"
#include "client/battle/smash/smash.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "core/num.h"

namespace client::battle::quake {

namespace {

constexpr float two_pi = 6.28318530718f;

// The height is held at the land's lowest level or above, and the extra 0.1 starts the rock just
// over the ground.
float ground(const land::Land& land, float x, float z) { return std::max(land.height_at(x, z), land::Land::lowest) + 0.1f; }

}  // namespace

std::string_view rock_model(std::size_t i) {
    static constexpr std::string_view names[3] = {"Rock_02", "Rock_03", "Rock_05"};
    return names[i % 3];
}

std::array<Rock, 18> shock_rocks(std::uint32_t count, engine::Vec3 c, float radius, const land::Land& land) {
    std::array<Rock, 18> out;
    // The count shifts the first hash input and the rock's index the second, so both successive
    // shocks and the rocks within one shock scatter differently.
    const float s = static_cast<float>(count) * 0.37f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float k = 1.91f * static_cast<float>(i);
        const float theta = two_pi * hash01(s, k, 0xbb5af93eu);
        // Between 0.15 and 0.95 of the radius; with radius 0 all the rocks start at the centre.
        const float rho = radius * (0.15f + 0.8f * hash01(s + 1, k, 0xbb5af93eu));
        const float x = c.x + rho * std::cos(theta);
        const float z = c.z + rho * std::sin(theta);
        const float a = 0.6f + hash01(s, k, 0x810efe5bu);
        const float b = 4.0f + 4.0f * hash01(s, k + 1, 0xbb5af93eu);
        Rock& r = out[i];
        r.model = rock_model(i);
        r.at = {x, ground(land, x, z), z};
        r.velocity = {a * std::cos(theta), b, a * std::sin(theta)};
        // The x and z spins go either way, up to 4.5, while the y spin is never negative.
        r.spin = {9.0f * (hash01(2 * s, 2 * k, 0x3968a0b9u) - 0.5f), 9.0f * hash01(3 * s, 3 * k, 0xf4c399f7u),
                  9.0f * (0.5f - hash01(5 * s, 5 * k, 0x2e2c3ab0u))};
        r.scale = 0.18f + 0.2f * hash01(s + 1, k + 1, 0x810efe5bu);
    }
    return out;
}

std::vector<Rock> slam_rocks(float x, float z, float power, const land::Land& land) {
    using smash::scatter;
    // Power 1.5 gives 4.5, rounded to 5 rocks; zero or negative power gives none, as the loop
    // below never runs.
    const auto n = core::num::sat_cast<std::int32_t>(core::num::round_half_away(3.0f * power));
    std::vector<Rock> out;
    // Upward speed and size grow with the root of the power, so power 4 doubles both; the outward
    // speed does not depend on it. The clamp keeps a negative power out of the square root.
    const float root = std::sqrt(std::max(power, 0.0f));
    for (std::int32_t i = 0; i < n; ++i) {
        const float K = 1.37f * static_cast<float>(i) + x;
        const float M = 0.29f * static_cast<float>(i) + z;
        const float theta = two_pi * scatter(K, M, 0xdd57a96du);
        const float px = x + 0.4f * std::cos(theta), pz = z + 0.4f * std::sin(theta);
        const float u = 1.0f + 1.5f * scatter(K, M + 1, 0xdd57a96du);
        const float v = 2.0f + 2.0f * scatter(K, M, 0x9baf6084u);
        Rock r;
        r.model = rock_model(static_cast<std::size_t>(i));
        r.at = {px, ground(land, px, pz), pz};
        r.velocity = {u * std::cos(theta), v * root, u * std::sin(theta)};
        r.spin = {8.0f * (scatter(2 * K, 2 * M, 0xbaaf52dau) - 0.5f), 8.0f * scatter(3 * K, 3 * M, 0x1df2c6beu),
                  8.0f * (0.5f - scatter(5 * K, 5 * M, 0xd8a21998u))};
        r.scale = (0.05f + 0.07f * scatter(K + 1, M, 0xdd57a96du)) * root;
        out.push_back(r);
    }
    return out;
}

void throw_rock(engine::Commands& commands, const Rock& rock) {
    dissect::Debris debris;
    debris.velocity = {rock.velocity.x, rock.velocity.y, rock.velocity.z};
    debris.spin = {rock.spin.x, rock.spin.y, rock.spin.z};
    debris.lift = 0.25f * rock.scale;
    debris.sinks = true;
    commands.spawn(kit::KitProp{std::string(rock.model)},
                   kit::KitTint{::render::Color::srgb(1.25f, 1.18f, 1.0f, 1.0f)},
                   engine::Transform{rock.at, engine::Quat{}, {rock.scale, rock.scale, rock.scale}},
                   engine::Visibility::inherited, debris,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

}  // namespace client::battle::quake
