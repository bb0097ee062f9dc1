// The pure parts of the effect description: keyed curves, property look-up,
// the shared birth rules and the quad maths the vertex shader repeats.
#include "render/particles/effect.h"

#include "render/particles/components.h"

#include <algorithm>
#include <cmath>

namespace render::particles {

namespace {

Float4 lerp(const Float4& a, const Float4& b, float f) {
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, a[3] + (b[3] - a[3]) * f};
}

float length(Vec3 v) { return std::sqrt(dot(v, v)); }
Vec3 normalized(Vec3 v, Vec3 fallback) {
    const float l = length(v);
    return l > 1e-8f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

float radius_of(const Birth& b, float radius, const std::string& reach) {
    return reach.empty() ? radius : radius * b.scalar(reach);
}

constexpr float two_pi = 6.2831855f;

}  // namespace


Float4 Birth::property(std::string_view name) const {
    if (own_)
        for (const Property& p : *own_)
            if (p.name == name) return p.value;
    for (const Property& p : defaults_)
        if (p.name == name) return p.value;
    return {};
}

int Effect::property_index(std::string_view property) const {
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name == property) return static_cast<int>(i);
    return -1;
}

void EffectProperties::set(std::string_view name, Float4 v) {
    for (Property& p : values)
        if (p.name == name) {
            p.value = v;
            return;
        }
    values.push_back({std::string(name), v});
}

const Float4* EffectProperties::find(std::string_view name) const {
    for (const Property& p : values)
        if (p.name == name) return &p.value;
    return nullptr;
}

namespace birth {

BirthRule in_ball(float radius, Vec3 centre, std::string reach) {
    return [=](Particle& p, Birth& b) {
        const float r = radius_of(b, radius, reach);
        // Rejection keeps the density uniform over the volume.
        Vec3 u;
        for (int i = 0; i < 16; ++i) {
            u = b.rand3() * 2.0f - Vec3{1, 1, 1};
            if (dot(u, u) <= 1.0f) break;
            u = {};
        }
        p.position = centre + u * r;
    };
}

BirthRule on_disc(float radius, Vec3 centre, std::string reach) {
    return [=](Particle& p, Birth& b) {
        const float r = radius_of(b, radius, reach) * std::sqrt(b.rand());
        const float a = b.rand() * two_pi;
        p.position = centre + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
    };
}

BirthRule on_circle(float radius, Vec3 centre, std::string reach) {
    return [=](Particle& p, Birth& b) {
        const float r = radius_of(b, radius, reach);
        const float a = b.rand() * two_pi;
        p.position = centre + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
    };
}

BirthRule velocity(Vec3 base, Vec3 spread) {
    return [=](Particle& p, Birth& b) { p.velocity = base + (b.rand3() - Vec3{0.5f, 0.5f, 0.5f}) * (spread * 2.0f); };
}

BirthRule stirred(Vec3 spread, Vec3 along, float lo, float hi) {
    return [=](Particle& p, Birth& b) {
        const Vec3 q = b.rand3() * 2.0f - Vec3{1, 1, 1};
        p.velocity = q * spread + along * b.rand(lo, hi);
    };
}

BirthRule tangential(float lo, float hi) {
    return [=](Particle& p, Birth& b) {
        const float speed = b.rand(lo, hi);
        const Vec3 around = normalized({-p.position.z, 0, p.position.x}, {});
        p.velocity = around * speed;
    };
}

BirthRule lifetime(float lo, float hi) {
    return [=](Particle& p, Birth& b) { p.lifetime = b.rand(lo, hi); };
}

BirthRule colour(Float4 c) {
    return [=](Particle& p, Birth&) { p.colour = c; };
}

BirthRule colour_from(std::string property) {
    return [=](Particle& p, Birth& b) { p.colour = b.property(property); };
}

BirthRule colour_mix(Float4 a, Float4 c) {
    return [=](Particle& p, Birth& b) { p.colour = lerp(a, c, b.rand()); };
}

BirthRule size(float s) {
    return [=](Particle& p, Birth&) { p.size = {s, s, s}; };
}

BirthRule size(float lo, float hi) {
    return [=](Particle& p, Birth& b) {
        const float s = b.rand(lo, hi);
        p.size = {s, s, s};
    };
}

BirthRule size3(Vec3 s) {
    return [=](Particle& p, Birth&) { p.size = s; };
}

BirthRule rotation(float lo, float hi) {
    return [=](Particle& p, Birth& b) { p.rotation = b.rand(lo, hi); };
}

}  // namespace birth

Vec3 corner_offset(Facing facing, Vec3 to_camera, Vec3 camera_up, Vec3 direction, float rotation, float sx, float sy,
                   float cx, float cy) {
    Vec3 ax{1, 0, 0}, ay{0, 1, 0};
    const Vec3 f = normalized(to_camera, {0, 0, 1});
    // Upright to the camera: the second axis is the camera's up laid in
    // the plane that faces it.
    auto facing_axes = [&] {
        ax = normalized(cross(camera_up, f), {1, 0, 0});
        ay = cross(f, ax);
    };
    switch (facing) {
        case Facing::camera: facing_axes(); break;
        case Facing::camera_rotated: {
            facing_axes();
            const float c = std::cos(rotation), s = std::sin(rotation);
            const Vec3 x = ax * c + ay * s, y = ay * c - ax * s;
            ax = x, ay = y;
            break;
        }
        case Facing::velocity: {
            const float l = length(direction);
            if (!(l > 1e-8f)) {
                facing_axes();
                break;
            }
            ax = direction * (1.0f / l);
            ay = normalized(cross(f, ax), {0, 1, 0});
            break;
        }
        case Facing::ground: ax = {1, 0, 0}, ay = {0, 0, 1}; break;
    }
    return ax * (cx * sx * 0.5f) + ay * (cy * sy * 0.5f);
}

}  // namespace render::particles
