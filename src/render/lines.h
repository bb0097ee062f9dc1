// Immediate-mode lines: segments and open strips that systems draw each
// frame (ground marks, rally lines, debug shapes). They are collected in the
// Lines resource, emptied at the start of every frame (PreUpdate), and shown
// by the renderer as camera-facing quads `width` logical pixels wide, all in
// one renderable whose buffers are kept from frame to frame and only grow.
//
//   void draw(engine::ResMut<render::Lines> lines) {
//       lines->segment({0, 0.1f, 0}, {4, 0.1f, 0}, render::LineColor::srgb(0.18f, 0.45f, 0.95f, 0.6f));
//   }
//
// The collecting side is defined here, inline, so that the windowless client
// and its tests can draw and read back lines without linking the renderer;
// the GPU side lives in lines.cpp.
#pragma once

#include "engine/engine.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace render {

// A line's colour in the space it was written in; the renderer turns sRGB
// into linear light when it uploads the line. Alpha is linear in both.
enum class ColorSpace : std::uint8_t { linear, srgb };

struct LineColor {
    float r = 1, g = 1, b = 1, a = 1;
    ColorSpace space = ColorSpace::linear;

    static constexpr LineColor linear(float r, float g, float b, float a = 1) { return {r, g, b, a, ColorSpace::linear}; }
    static constexpr LineColor srgb(float r, float g, float b, float a = 1) { return {r, g, b, a, ColorSpace::srgb}; }
    friend bool operator==(const LineColor&, const LineColor&) = default;
};

// One straight piece between two world points.
struct LineSegment {
    engine::Vec3 a;
    engine::Vec3 b;
    LineColor color;
    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// The lines of the current frame (a resource).
class Lines {
public:
    // Logical pixels across; a view draws them this many times its target's
    // scale factor in its own pixels.
    float width = 3.0f;
    // The render layers the lines are drawn on (bit i = layer i).
    std::uint8_t layers = 1;

    // A segment whose ends are not both finite points is dropped.
    void segment(engine::Vec3 a, engine::Vec3 b, LineColor color) {
        if (!finite(a) || !finite(b)) return;
        segments_.push_back({a, b, color});
    }
    // An open strip: a segment between each point and the next (none for
    // fewer than two points).
    void strip(std::span<const engine::Vec3> points, LineColor color) {
        for (std::size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i], color);
    }
    void strip(std::initializer_list<engine::Vec3> points, LineColor color) {
        strip(std::span<const engine::Vec3>(points.begin(), points.size()), color);
    }

    // Everything drawn since the frame began, in drawing order.
    std::span<const LineSegment> segments() const { return segments_; }
    // Forgets the segments but keeps the room they took.
    void clear() { segments_.clear(); }

private:
    static bool finite(engine::Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
    std::vector<LineSegment> segments_;
};

// Empties Lines at the start of a frame.
inline void clear_lines(engine::ResMut<Lines> lines) { lines->clear(); }

// The Lines resource and its clearing. Adding it again (the render plugin
// adds it, and so may the modules that draw) changes nothing.
struct LinesPlugin : engine::Plugin {
    void build(engine::App& app) override {
        if (app.world().has<Lines>()) return;
        app.init_resource<Lines>();
        app.add_systems(engine::PreUpdate, ENGINE_SYSTEM(clear_lines));
    }
};

// What the line drawer did, counted since the app started (tests and the
// benchmark read it).
struct LineStats {
    std::uint64_t uploads = 0;        // frames whose lines went to the GPU
    std::uint64_t buffers_made = 0;   // vertex and index buffer pairs made (growth)
    std::uint32_t capacity = 0;       // segments the current buffers hold
    std::uint32_t drawn = 0;          // segments in the last upload
    std::uint32_t staging = 0;        // staging buffers the uploads rotate through
    std::uint64_t waits = 0;          // uploads that waited for the driver to hand one back
};

// Mirrors Lines into the renderer (PostUpdate, after the cameras).
void sync_lines(engine::World& w);

}  // namespace render
