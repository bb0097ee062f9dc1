// The top bar's layout constants, shared by the crest plate, the crown gem
// and the bar's refresh. The HUD plugin always writes these values.
#pragma once

namespace client::hud::crown {

struct CrestLayout {
    float strip_h = 36;        // the row's height; the crest's strip height
    float centre_h = 43;       // the crest's centre height
    float bar_h = 34;          // the experience bar is bar_h + 28 high
    float gem_drop = 4;        // places the gem under the bar
    float bar_max_w = 650;     // the experience bar's widest
    float centre_extra = -6;   // added to half the bar width for the crest's centre
    float band_max_w = 1442;   // the crest plate's widest
    float band_h = 96;         // the crest plate's height
    bool operator==(const CrestLayout&) const = default;
};

}  // namespace client::hud::crown
