/*
 * Builds the fixed look records once, picks one of them for a RenderLook and lays the tune over a
 * copy. slot and current both choose through shows_island and row_of, so the slot index and the
 * resolved record agree on which look is shown. The rows and the island look are function-local
 * statics handed out by const reference; current copies before tuning, so a tune never reaches the
 * shared tables.
 */
#include "client/render/preset.h"

#include <algorithm>

namespace client::render {

namespace {

using post::curves::Curve;
using post::curves::Curves;
using post::curves::Point;

Color srgb(float r, float g, float b) { return Color::srgb(r, g, b, 1); }

Curve curve(std::initializer_list<Point> points) { return Curve::from(std::vector<Point>(points)); }

// The row every other row starts from: the values most rows share.
LookPreset common() {
    // Fields not set here keep the defaults of LookPreset, among them an empty name, no sky and
    // zero for occlusion, sharpen, edges and rim.
    LookPreset p;
    p.sun_colour = srgb(1, 0.96f, 0.9f);
    p.sun_lux = 11000;
    p.sun_elevation = 56;
    p.sun_azimuth = 48;
    p.ambient_colour = srgb(0.8f, 0.87f, 1);
    p.ambient_brightness = 1200;
    p.green_centre = 100;
    p.green_width = 50;
    p.green_shift = 0;
    p.green_saturation = 1;
    p.vignette = 0.2f;
    p.vignette_smoothness = 0.2f;
    p.fog = {90, 320};
    p.fog_colour = srgb(0.75f, 0.83f, 0.92f);
    p.exposure = 0.1f;
    p.saturation = 1.15f;
    p.contrast = 1.05f;
    p.bloom = 0.05f;
    p.post = true;
    p.tonemapping = Tonemapping::aces_fitted;
    return p;
}

std::array<LookPreset, preset_count> build_rows() {
    std::array<LookPreset, preset_count> rows;

    // The assignment returns the array element, so the reference edits the row in place; a plain
    // LookPreset here would change a copy and leave the row as common() made it.
    LookPreset& before = rows[0] = common();
    before.name = "Before (no post)";
    before.sun_colour = Color::linear(1, 1, 1);
    before.sun_lux = 9000;
    before.sun_elevation = 60;
    before.sun_azimuth = 56;
    before.ambient_colour = Color::linear(1, 1, 1);
    before.ambient_brightness = 600;
    before.vignette = 0;
    before.fog_colour = srgb(0.7f, 0.78f, 0.86f);
    before.exposure = 0;
    before.saturation = 1;
    before.contrast = 1;
    before.bloom = 0;
    // With post off, shows_island is false for this row, so preset 0 keeps its own look and slot 0
    // even while the island is shown.
    before.post = false;
    before.tonemapping = Tonemapping::tony_mcmapface;

    LookPreset& painted = rows[1] = common();
    painted.name = "Painted";
    painted.sun_colour = srgb(1, 0.89f, 0.62f);
    painted.sun_lux = 17000;
    painted.sun_elevation = 50;
    painted.sun_azimuth = 48;
    painted.ambient_colour = Color::linear(1, 1, 1);
    painted.ambient_brightness = 0;
    // Master, green and blue get their own curves; red keeps the one a default Curves holds.
    painted.curves.master = curve({{0, 0.02f, 0.95f, 0.95f}, {0.45f, 0.44f, 0.85f, 0.85f}, {1, 0.97f, 0.65f, 0.65f}});
    painted.curves.green = curve({{0, 0.02f, 1, 1}, {0.5f, 0.5f, 1, 1}, {1, 1, 1, 1}});
    painted.curves.blue = curve({{0, 0.05f, 1.15f, 1.15f}, {0.4f, 0.41f, 1, 1}, {1, 1, 1, 1}});
    painted.green_shift = 38;
    painted.vignette = 0.35f;
    painted.bloom_threshold = 1;
    painted.occlusion = 0.7f;
    painted.light_falloff = 2.2f;
    painted.sharpen = 0.35f;
    painted.edges = 0.6f;
    painted.fog = {6, 200};
    painted.fog_colour = srgb(0.06f, 0.3f, 0.36f);
    // The only row of the table with a sky, and so with an environment light; its flat ambient
    // brightness is zero, while the other rows rely on theirs.
    painted.sky = LookSky{gradient(srgb(0.5f, 0.85f, 1.0f), srgb(0.25f, 0.75f, 1.0f), srgb(0.1f, 0.6f, 0.9f)),
                          gradient(srgb(0.5f, 0.62f, 0.7f), srgb(0.75f, 0.78f, 0.75f), srgb(0.3f, 0.3f, 0.28f)), 1100};
    painted.exposure = 0.35f;
    painted.temperature = -0.025f;
    painted.saturation = 1.28f;
    painted.contrast = 1;
    painted.bloom = 0.3f;

    LookPreset& arena = rows[2] = common();
    arena.name = "Arena";
    arena.sun_colour = srgb(1, 0.95f, 0.88f);
    arena.sun_elevation = 48;
    arena.sun_azimuth = 40;
    arena.ambient_colour = srgb(0.78f, 0.86f, 1);
    arena.ambient_brightness = 1500;
    arena.exposure = 0.05f;
    arena.saturation = 1.18f;

    LookPreset& rich = rows[3] = common();
    rich.name = "Rich ACES bright";
    rich.temperature = 0.02f;
    rich.saturation = 1.2f;

    LookPreset& warm = rows[4] = common();
    warm.name = "Warm sun, cool shade";
    warm.sun_colour = srgb(1, 0.93f, 0.84f);
    warm.sun_lux = 11500;
    warm.ambient_colour = srgb(0.74f, 0.84f, 1);
    warm.temperature = -0.02f;

    LookPreset& lower = rows[5] = common();
    lower.name = "Lower sun";
    lower.sun_colour = srgb(1, 0.93f, 0.84f);
    lower.sun_lux = 11500;
    lower.sun_elevation = 44;
    lower.ambient_colour = srgb(0.76f, 0.85f, 1);
    lower.exposure = 0.12f;

    LookPreset& neutral = rows[6] = common();
    // Nothing but the name differs from common(), so an edit to common() shows here in full, and
    // in the other rows only where they do not override it.
    neutral.name = "Neutral white";
    return rows;
}

// Starts from common() as the rows do and keeps its post flag and tone mapping. Like "Painted" it
// has a sky and no flat ambient light.
LookPreset build_island() {
    LookPreset p = common();
    p.name = "Olympus";
    p.sun_colour = srgb(1.0f, 0.93f, 0.78f);
    p.sun_lux = 19000;
    p.sun_elevation = 50;
    p.sun_azimuth = 48;
    p.ambient_colour = Color::linear(1, 1, 1);
    p.ambient_brightness = 0;
    p.vignette = 0.25f;
    p.vignette_smoothness = 0.2f;
    p.bloom_threshold = 1.0f;
    p.occlusion = 0.6f;
    p.light_falloff = 2.2f;
    p.sharpen = 0.35f;
    p.edges = 0.6f;
    p.fog = {100, 1100};
    p.fog_colour = srgb(0.5f, 0.72f, 0.92f);
    p.sky = LookSky{gradient(srgb(0.55f, 0.78f, 1.0f), srgb(0.78f, 0.92f, 1.0f), srgb(0.62f, 0.74f, 0.62f)),
                    gradient(srgb(0.6f, 0.78f, 0.95f), srgb(0.85f, 0.90f, 0.92f), srgb(0.42f, 0.48f, 0.40f)), 1800};
    p.exposure = 0.1f;
    p.temperature = 0.02f;
    p.saturation = 1.3f;
    p.contrast = 1.0f;
    p.bloom = 0.22f;
    return p;
}

// The clamp is done in 64 bits before the cast, so a huge preset cannot wrap to a low row where
// size_t is narrower: 9 gives 6, and 2^32 + 1 gives 6 as well, not 1.
std::size_t row_of(const RenderLook& look) { return static_cast<std::size_t>(std::min<std::uint64_t>(look.preset, 6)); }

bool shows_island(const RenderLook& look) { return look.island && preset_row(row_of(look)).post; }

}  // namespace

const LookPreset& preset_row(std::size_t i) {
    // Built on the first call and kept until the program ends, so references to rows stay valid;
    // C++ runs this initialisation once even if threads race to it.
    static const std::array<LookPreset, preset_count> rows = build_rows();
    // Clamped again for callers that bring their own index: island_slot (7) gives row 6 here, not
    // the island look.
    return rows[std::min<std::size_t>(i, preset_count - 1)];
}

const LookPreset& island_look() {
    static const LookPreset island = build_island();
    return island;
}

// Examples: preset 9 gives 6 without the island and 7 with it; preset 0 gives 0 either way.
std::size_t slot(const RenderLook& look) { return shows_island(look) ? island_slot : row_of(look); }

LookPreset current(const RenderLook& look, const Tuning& tuning) {
    // A copy, since both sources are shared constants. With the island shown, preset 1 tunes the
    // island look, while preset 2 returns the same look untuned.
    LookPreset resolved = shows_island(look) ? island_look() : preset_row(row_of(look));
    return tuned(std::move(resolved), look.preset, tuning.tune);
}

LookPreset tuned(LookPreset p, std::uint64_t preset, const std::optional<LookTune>& tune) {
    // Only "Painted" is tuned (and the island look while it stands in for
    // it); a preset above 6 acts as row 6, which is not 1 either.
    if (!tune || preset != 1) return p;
    const LookTune& t = *tune;
    // Writes only when the tune holds a value, so a tuned 0 does override, while a field left out
    // keeps the preset's number.
    auto put = [](float& field, const std::optional<float>& v) {
        if (v) field = *v;
    };
    put(p.exposure, t.exposure);
    put(p.saturation, t.saturation);
    put(p.contrast, t.contrast);
    put(p.temperature, t.temperature);
    put(p.sun_lux, t.sun_lux);
    // The tune can change the strength of a sky but does not create one for a look that has none.
    if (p.sky) put(p.sky->sky_intensity, t.sky_intensity);
    put(p.bloom, t.bloom);
    put(p.bloom_threshold, t.bloom_threshold);
    put(p.vignette, t.vignette);
    put(p.vignette_smoothness, t.vignette_smoothness);
    put(p.softness, t.softness);
    put(p.sharpen, t.sharpen);
    put(p.edges, t.edges);
    put(p.rim, t.rim);
    put(p.occlusion, t.occlusion);
    // All four at once: a channel the tune leaves out becomes the identity.
    if (t.curves) p.curves = t.curves->curves();
    put(p.sun_elevation, t.sun_elevation);
    put(p.sun_azimuth, t.sun_azimuth);
    put(p.green_centre, t.green_centre);
    put(p.green_width, t.green_width);
    put(p.green_shift, t.green_shift);
    put(p.green_saturation, t.green_saturation);
    put(p.light_falloff, t.light_falloff);
    if (t.fog) p.fog = *t.fog;
    // The haze is given in sRGB and must be converted as the table's colours are, because
    // fog_colour holds linear values.
    if (t.haze) p.fog_colour = Color::srgb((*t.haze)[0], (*t.haze)[1], (*t.haze)[2], 1);
    // With this, each tune field but shadow_bias has been merged; LookPreset has no place for that
    // one.
    put(p.shadow_lift, t.shadow_lift);
    return p;
}

Palette gradient(Color upward, Color horizon, Color downward) { return {upward, horizon, downward}; }

}  // namespace client::render
