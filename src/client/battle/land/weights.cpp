// The eight ground-layer weights of a point: what the ground is made of.
// The relief of the height field, the control maps and the grass tests all
// read them, so each constant here shows in the picture.
#include <cmath>

#include "client/battle/glade/glade.h"
#include "client/battle/land/land.h"

namespace client::battle::land {

namespace {

using sim::map::land::fbm;
using sim::map::land::smoothstep;

float mx(float a, float b) { return std::fmax(a, b); }
float mx(float a, float b, float c) { return mx(mx(a, b), c); }

}  // namespace

// `z` is expected after `visual`, as `grass` passes it, `p` in match coordinates and `h` as the
// bed height at the same point. The result is not normalised, so a reader that wants a share
// divides by the sum.
Weights weights(const sim::map::land::Zones& z, sim::Vec2 p, float h) {
    auto N = [&](float s, std::uint32_t k) { return fbm(s * p.x, s * p.y, k); };
    const auto ss = smoothstep;
    const float q = N(0.45f, 21), m = N(0.04f, 139), k = N(0.09f, 23);
    const float walk = z.open;
    float rim = 0, ground = 0, grass = 0, paving = 0;
    if (walk > 0) {
        // With `walk` at 1, w is 0: rim 0.35 and ground at least 0.7. From 3.2 on, w is 1: no rim,
        // and above the waterline only the noise patches of c.
        const float w = ss(1.44f, 3.2f, walk), c = ss(0.62f, 0.75f, k);
        rim = (1 - w) * 0.35f;
        ground = h < -0.05f ? 1.0f : 0.6f * c + 0.7f * (1 - w);
        if (z.edge > 0) {
            ground = mx(ground, 0.4f * k + 0.55f);
            grass = 0.6f;
        } else {
            grass = 1;
        }
    } else {
        // Signed jitter added to the distances below so that borders wander instead of following
        // exact shapes. q gives the sign and m the strength: m 0.5 and q 0.75 give 1.1 * 1.6 *
        // 0.25 = 0.44.
        const float C = (1.3f * m + 0.45f) * 1.6f * (q - 0.5f);
        // Half the width of the lane's soft border: noise of 0.5 gives R 0.39, so a blends from
        // 0.16 to 0.94.
        const float R = 0.42f * N(0.07f, 145) + 0.18f;
        const float ratio = z.lane_ratio;
        const float a = ss(0.55f - R, 0.55f + R, ratio + 0.18f * C);
        const float b = ss(0.7f, 0.8f, N(0.15f, 141));
        const float c1 = ss(0.25f, 0.6f, ratio);
        const float d1 = ss(0.73f, 0.83f, N(0.14f, 143));
        const float e1 = ss(1, 1.9f, ratio);
        const float f1 = ss(-1.5f, 0.5f, z.den + C);
        ground = mx((1 - c1 * b) * (1 - a), (1 - e1) * d1, 1 - f1);
        if (z.middle < 0) {
            const sim::Vec2 o = z.offset;
            paving = glade::paving(o.x, o.y, p.x, p.y);
            const float worn = glade::trodden(o.x, o.y, p.x, p.y);
            const float V = ss(-7, -1.5f, z.middle + C);
            const float Q = mx(worn, 0.85f * ss(0.6f, 0.74f, N(0.16f, 197)), 0.5f * ss(0.7f, 0.82f, k));
            // V hands over between two grounds. At `middle` + C of -7 or less only the worn and
            // noisy Q counts, thinned by paving; from -1.5 up only the lane ground computed above.
            // At -4.25 V is 0.5, half of each.
            ground = (1 - paving) * Q * (1 - V) + V * ground;
            rim = 0.35f * (1 - ss(-1.5f, 0, z.middle + C));
        }
        if (z.courtyard < 0) {
            const float H = ss(0.38f, 0.52f, N(0.23f, 71));
            const float W = z.wonder, A = z.spine, P = z.pad;
            const float j = 1 - ss(5, 5.4f, W + 0.15f * C);
            const float ak = ss(0.35f, 1.1f, std::fabs(W - 5.6f - 0.3f));
            const float al = ss(2, 2.4f, A), am = ss(2.2f, 3.1f, A + 0.5f * C), as = ss(2.1f, 2.5f, A);
            // A ring round the wonder: with C at 0, W 11.7 is 0.3 off the radius and gives 1, W
            // 12.4 is 1.0 off and gives 0.
            const float an = mx(1 - ss(0.45f, 0.85f, std::fabs(W - 11.4f) + 0.25f * C), 0);
            const float ao = 1 - ss(0.45f, 0.85f, std::fabs(W - 13.4f) + 0.25f * C);
            const float ap = ss(6.6f, 7.8f, P), aq = ss(2.5f, 3.2f, P + 0.3f * C), aw = ss(5.4f, 7.4f, P + 0.7f * C);
            const float ar = ss(0.32f, 0.44f, std::fabs(W - 4.7f));
            const float at = ss(-2.2f, -0.4f, z.courtyard + C);
            const float au = ss(0.62f, 0.78f, k), av = ss(0.3f, 0.6f, N(0.5f, 73));
            const float ay = ss(1.1f, 2, z.pad_path + 0.35f * C);
            const float Q = mx(mx(j, mx(H, 0.6f) * (1 - am), ap * mx(ao, an) * H), paving, 1 - aq);
            const float E = (1 - as) * (1 - ar);
            // What E takes out of the paving goes to the rim in the next line: E 1 means rim 1 and
            // paving 0.
            const float Rv = (1 - E) * Q;
            rim = mx(mx(rim, 0.5f * (1 - Q) * (1 - at)), (1 - al) * (1 - ak), E);
            ground = mx(0.6f * mx(ground, 0.45f * au), (0.22f * av + 0.78f) * (1 - aw) * (1 - Rv),
                        (1 - Rv) * (0.18f * H + 0.82f) * (1 - ay));
            paving = Rv;
        }
        if (z.forecourt < 0) {
            const float g2 = ss(-3, -0.5f, C + z.forecourt + 4 * (N(0.28f, 193) - 0.5f) + 1.2f * (N(0.9f, 195) - 0.5f));
            rim = mx(rim, 1 - g2);
        }
        // Must come before the grass, which is what the other layers leave over: ground 0.85
        // leaves at most 0.15, plus the noise patches of up to 0.3.
        if (h < -0.1f) ground = mx(ground, 0.85f);
        grass = mx(0.3f * ss(0.7f, 0.85f, k) + mx(1 - mx(ground, rim, paving), 0), 0);
        paving = mx(paving, 0);
    }

    // Splits the grass between slots 0 and 6 without changing its total. The two terms can reach
    // 1.15, and without the cap 1 - mix would turn negative.
    const float mix = std::fmin(0.35f * ss(0.6f, 0.75f, N(0.21f, 133)) + 0.8f * ss(0.42f, 0.62f, N(0.06f, 131)), 1);
    float patch, wetbase, dark;
    if (walk > 0) {
        patch = ss(0.6f, 0.72f, N(0.11f, 135));
        wetbase = 0.74f;
        dark = 0;
    } else {
        const float c2 = 1 - ss(0, 0.55f, z.lane_ratio + 0.5f * (N(0.3f, 147) - 0.5f));
        dark = mx(ss(0.32f, 0.58f, N(0.09f, 149)) * c2, 1 - ss(4.6f, 6.6f, z.pad));
        patch = (1 - 0.6f * dark) * ss(0.6f, 0.72f, N(0.11f, 135));
        wetbase = 0.35f + 0.65f * ss(-2.5f, -0.4f, walk);
    }
    const float mud = (1 - 0.5f * dark) * std::fmin(1 - ss(-0.3f, 0.15f, h) + ss(0.56f, 0.7f, N(0.08f, 137)) * wetbase, 1);
    const float darkshare = (1 - mud) * dark;
    const float patchshare = mx(1 - darkshare - mud, 0) * patch;
    // Mud takes its share first, then dark, then patch, and plain gets the rest, so the four add
    // up to 1. Mud 0.2, dark 0.5 and patch 0.5 give 0.2, 0.4, 0.2 and plain 0.2.
    const float plain = mx(1 - darkshare - patchshare - mud, 0);
    const float g = mx(ground, 0), o = mx(rim, 0);
    // The slot order is a contract with the readers: `Sampler::grass` adds slots 0 and 6 by index.
    return {(1 - mix) * grass, plain * g, o, paving, darkshare * g, patchshare * g, mix * grass, mud * g};
}

}  // namespace client::battle::land
