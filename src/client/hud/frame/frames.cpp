#include "client/hud/frame/frames.h"

namespace client::hud::frame {

namespace {

struct Plain {
    float radius;
    float fill[4];
    float rim[3];
};

// sRGB as the looks store them: the top fill, the rim metal, the corner.
Plain plain(Look look) {
    constexpr float gold[3] = {0.78f, 0.67f, 0.43f};
    constexpr float bronze[3] = {0.47f, 0.35f, 0.16f};
    constexpr float pale[3] = {0.95f, 0.83f, 0.52f};
    auto make = [](float r, float f0, float f1, float f2, float f3, const float* m) {
        return Plain{r, {f0, f1, f2, f3}, {m[0], m[1], m[2]}};
    };
    switch (look) {
        case Look::Panel: return make(10, 0.055f, 0.12f, 0.165f, 0.985f, gold);
        case Look::Pane: return make(14, 0.045f, 0.15f, 0.175f, 0.93f, gold);
        case Look::Well: return make(6, 0.03f, 0.07f, 0.1f, 0.97f, bronze);
        case Look::WellLit: return make(6, 0.03f, 0.07f, 0.1f, 0.97f, pale);
        case Look::Button: return make(7, 0.06f, 0.17f, 0.21f, 0.97f, bronze);
        case Look::ButtonHover: return make(7, 0.06f, 0.17f, 0.21f, 0.97f, gold);
        case Look::ButtonDown: return make(7, 0.02f, 0.07f, 0.1f, 0.98f, pale);
        case Look::Primary: return make(11, 0.05f, 0.36f, 0.4f, 0.98f, pale);
        case Look::PrimaryHover: return make(11, 0.07f, 0.46f, 0.5f, 0.98f, pale);
        case Look::Card: return make(12, 0.055f, 0.12f, 0.165f, 0.985f, bronze);
        case Look::Tile: return make(12, 0.055f, 0.12f, 0.165f, 0.985f, gold);
        case Look::TileHover: return make(12, 0.055f, 0.12f, 0.165f, 0.985f, pale);
        case Look::Sheet: return make(8, 0.035f, 0.08f, 0.11f, 0.985f, bronze);
        case Look::Row: {
            constexpr float dark[3] = {0.24f, 0.19f, 0.08f};
            return make(8, 0.008f, 0.02f, 0.032f, 0.95f, dark);
        }
        case Look::Tag: break;
    }
    return make(4, 0.02f, 0.05f, 0.08f, 0.97f, gold);
}

}  // namespace

float radius(Look look) { return plain(look).radius; }

ui::Color fill(Look look) {
    const Plain p = plain(look);
    return ui::Color::srgb(p.fill[0], p.fill[1], p.fill[2], p.fill[3]);
}

ui::Color rim(Look look) {
    const Plain p = plain(look);
    return ui::Color::srgb(p.rim[0], p.rim[1], p.rim[2]);
}

}  // namespace client::hud::frame
