#pragma once

// The mark on a prop whose tower meshes are reshaped once when they appear:
// one height band stretched, everything above it raised, the flared skirt
// at the foot pulled in. Lengths are in the mesh's own units.

namespace client::battle::shafts {

struct Shaft {
    float skirt_top = 0.9f;     // vertices at or below this height may be pulled in
    float skirt_pivot = 0.74f;  // the radius about which the pull-in scales
    float skirt_from = 0.95f;   // only vertices at least this far from the axis move
    float skirt_keep = 0.75f;   // the share of the radius beyond the pivot that remains
    float low = 0;              // the stretched band's lower end
    float high = 0;             // its upper end
    float factor = 1;           // the band's stretch (1 leaves its length)
    friend bool operator==(const Shaft&, const Shaft&) = default;
};

// This mesh entity has been dealt with (reshaped, or made reshaped).
struct Lengthened {
    friend bool operator==(const Lengthened&, const Lengthened&) = default;
};

}  // namespace client::battle::shafts
