// Colours as the renderer takes them: linear RGBA in floats. Authors write
// sRGB, which srgb() converts.
#pragma once

namespace render {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;

    // From sRGB-encoded components (alpha stays linear).
    static Color srgb(float r, float g, float b, float a = 1);
    static Color linear(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
};

float srgb_to_linear(float c);
float linear_to_srgb(float c);

// The colour the window is cleared to where no camera draws; cameras
// without a clear colour of their own use it too.
struct ClearColor {
    Color color = Color::srgb(0.04f, 0.06f, 0.10f, 1.0f);
    friend bool operator==(const ClearColor&, const ClearColor&) = default;
};

}  // namespace render
