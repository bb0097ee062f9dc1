/*
 * Turns live particles into the vertices of their quads. The ratio of age to lifetime picks the
 * colour, size and flipbook cell, and the result is written four times with only the corner signs
 * changed.
 */
#include "render/particles/vertex.h"

#include <algorithm>
#include <cmath>

namespace render::particles {

std::uint32_t flipbook_cell(const Flipbook& book, float scalar, float t) {
    const std::uint32_t cells = std::max(book.columns, 1u) * std::max(book.rows, 1u);
    const float cell = scalar + std::floor(t * book.frames);
    // Both tests come before the cast, which is undefined for values out of range; NaN ends up at
    // cell 0.
    if (!(cell > 0)) return 0;
    if (!(cell < static_cast<float>(cells))) return cells - 1;
    return static_cast<std::uint32_t>(cell);
}

std::size_t write_vertices(const Effect& effect, std::span<const Particle> particles, Vertex* out) {
    const bool tinted = !effect.colour.empty();
    const bool sized = !effect.size.empty();
    const bool along = effect.facing == Facing::velocity;
    const bool book = effect.flipbook.columns * effect.flipbook.rows > 1;
    for (const Particle& p : particles) {
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        Float4 c = p.colour;
        if (tinted) {
            const Float4 g = effect.colour.at(t);
            c = {c[0] * g[0], c[1] * g[1], c[2] * g[2], c[3] * g[3]};
        }
        const Vec3 s = sized ? effect.size.at(t) : p.size;
        const float cell = book ? static_cast<float>(flipbook_cell(effect.flipbook, p.scalar, t)) : 0.0f;
        const Vec3 d = along ? p.velocity : Vec3{};
        // Starts at corner (-x, -y); then follow (+x, -y), (-x, +y) and (+x, +y), the order the
        // quad's indices have to assume.
        Vertex v{{p.position.x, p.position.y, p.position.z}, {c[0], c[1], c[2], c[3]}, {-s.x, -s.y, p.rotation, cell},
                 {d.x, d.y, d.z}};
        out[0] = v;
        v.corner[0] = s.x;
        out[1] = v;
        v.corner[0] = -s.x, v.corner[1] = s.y;
        out[2] = v;
        v.corner[0] = s.x;
        out[3] = v;
        out += vertices_per_particle;
    }
    return particles.size();
}

}  // namespace render::particles
