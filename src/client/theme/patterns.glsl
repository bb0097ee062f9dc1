// The procedural functions every interface shader shares: integer hashing
// of float coordinates, value noise, a three-octave fractal, a cell
// pattern, crystal cracks and a drifting mist. Included by the interface
// materials (#include "@VARNHOLT_SRC@/client/theme/patterns.glsl" in the
// fragment block, before the shader's own functions). patterns.cpp is the
// same code in C++, where the tests check it; a change goes into both.
// Lengths are the node's logical pixels unless a function says otherwise.

uint scramble(uint x) {
    x ^= x >> 16u;
    x *= 0x7feb352du;
    x ^= x >> 15u;
    x *= 0x846ca68bu;
    x ^= x >> 16u;
    return x;
}

// The top 24 bits as a value in [0, 1).
float unit(uint x) { return float(x >> 8u) / 16777216.0; }

// -0 and +0 hash alike.
uint bits(float v) { return v == 0.0 ? 0u : floatBitsToUint(v); }

uint hash_bits(vec2 p) { return scramble(bits(p.x) ^ scramble(bits(p.y) + 0x9e3779b9u)); }
float hash2(vec2 p) { return unit(hash_bits(p)); }
float hash1(float n) { return unit(scramble(bits(n) + 0x68e31da4u)); }
vec2 hash22(vec2 p) {
    uint b = hash_bits(p);
    return vec2(unit(b), unit(scramble(b + 0x1b56c4e9u)));
}

float noise(vec2 p) {
    vec2 cell = floor(p);
    vec2 f = p - cell;
    vec2 s = f * f * (3.0 - 2.0 * f);
    float a = hash2(cell), b = hash2(cell + vec2(1.0, 0.0));
    float c = hash2(cell + vec2(0.0, 1.0)), d = hash2(cell + vec2(1.0, 1.0));
    return mix(mix(a, b, s.x), mix(c, d, s.x), s.y);
}

float fbm(vec2 p) { return noise(p) * 0.55 + noise(p * 2.1) * 0.3 + noise(p * 4.3) * 0.15; }

float zig(float x, float seed) {
    float i = floor(x);
    return mix(hash2(vec2(i, seed)), hash2(vec2(i + 1.0, seed)), fract(x)) - 0.5;
}

vec2 turn(vec2 v, float a) {
    float c = cos(a), s = sin(a);
    return vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

struct PatternCells {
    float edge, owner, pair, neighbour;
};

PatternCells cells(vec2 p) {
    vec2 base = floor(p);
    float best = 8.0, second = 8.0;
    vec2 near_seed = vec2(0.0), far_seed = vec2(1.0), owner = vec2(0.0), neighbour = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 c = base + vec2(float(x), float(y));
            vec2 seed = c + hash22(c) * 0.9 + vec2(0.05);
            float d = length(p - seed);
            if (d < best) {
                second = best; far_seed = near_seed; neighbour = owner;
                best = d; near_seed = seed; owner = c;
            } else if (d < second) {
                second = d; far_seed = seed; neighbour = c;
            }
        }
    vec2 across = normalize(far_seed - near_seed + vec2(0.0001));
    PatternCells o;
    o.edge = abs(dot(p - (near_seed + far_seed) * 0.5, across));
    o.owner = hash2(owner);
    o.pair = hash2(min(owner, neighbour) * 1.37 + max(owner, neighbour) * 0.71);
    o.neighbour = hash2(neighbour);
    return o;
}

struct CrackLevel {
    float hair, plane, shadow, dist, strength;
};

CrackLevel level(vec2 p, float cell_px, float pick, float thick, float bend, float rough, float gate, vec2 offset) {
    vec2 w = p / (0.6 * cell_px) + offset;
    vec2 warp = vec2(noise(w), noise(w + vec2(9.1, 3.7))) - 0.5;
    vec2 g = p / 2.6 + 3.0 * offset;
    vec2 grit = vec2(noise(g), noise(g + vec2(4.2, 7.9))) - 0.5;
    PatternCells c = cells((p + warp * (cell_px * bend) + grit * rough) / cell_px + offset);
    CrackLevel o;
    o.dist = c.edge * cell_px;
    float chosen = smoothstep(1.0 - pick, 1.06 - pick, c.pair);
    float run = smoothstep(0.32, 0.5, noise(p / (cell_px * gate) + vec2(31.0 * c.pair, 2.0)));
    float width = thick * mix(0.3, 1.0, noise(p / (0.18 * cell_px) + vec2(7.0 * c.pair, 5.0)));
    float depth = 0.3 + 0.7 * fract(7.31 * c.pair);
    o.strength = chosen * run * depth;
    bool lit = c.owner > c.neighbour;
    float blur = 0.75 + 0.6 * width;
    float d = o.dist;
    o.hair = exp(-d * d / (2.0 * blur * blur)) * o.strength;
    o.plane = lit ? exp(-d / (0.7 + 3.0 * width)) * o.strength : 0.0;
    float off = d - 0.5 * width - 1.1;
    float offset_line = exp(-off * off / 2.4);
    o.shadow = lit ? 0.0 : (offset_line + 0.35 * exp(-d / 1.4)) * o.strength;
    return o;
}

struct Fracture {
    float hair, plane, shadow;
    vec2 shift;
};

Fracture no_fracture() {
    Fracture f;
    f.hair = 0.0; f.plane = 0.0; f.shadow = 0.0; f.shift = vec2(0.0);
    return f;
}

void ink(inout Fracture f, float across, vec2 normal, float width, float glint, float strength) {
    float dist = abs(across);
    bool lit = across > 0.0;
    float blur = 0.75 + 0.6 * width;
    f.hair = max(f.hair, exp(-dist * dist / (2.0 * blur * blur)) * strength * (0.25 + 0.75 * glint));
    if (lit) {
        f.plane += exp(-dist / (1.4 + 3.0 * width)) * strength * glint;
    } else {
        float off = dist - 0.5 * width - 1.1;
        f.shadow = max(f.shadow, (exp(-off * off / 2.4) + 0.3 * exp(-dist / 1.3)) * strength);
    }
    f.shift += normal * ((lit ? 1.0 : -1.0) * exp(-dist / 2.5) * strength);
}

void segment(inout Fracture f, vec2 p, vec2 a, vec2 b, float width, float strength, float seed) {
    float span = max(length(b - a), 0.001);
    vec2 dir = (b - a) / span;
    vec2 normal = vec2(-dir.y, dir.x);
    float along = dot(p - a, dir);
    if (along < -2.0 || along > span + 2.0) return;
    float t = clamp(along / span, 0.0, 1.0);
    float wobble = zig(along / 7.0, seed) * 1.6 * sin(3.14159 * t);
    float across = dot(p - a, normal) - wobble;
    float ends = smoothstep(-1.0, 1.5, along) * (1.0 - smoothstep(span - 1.5, span + 1.0, along));
    float glint = smoothstep(0.3, 0.6, noise(vec2(along / 14.0, seed)));
    ink(f, across, normal, width * mix(1.0, 0.5, t), glint, strength * ends);
}

// x modulo m, never negative.
float pattern_wrap(float x, float m) { return x - m * floor(x / m); }

float web_drift(float x, float seed) {
    return (6.0 * zig(x / 18.0, seed) + 1.6 * zig(x / 5.5, seed + 3.0)) * smoothstep(0.0, 14.0, x);
}

float web_spoke_angle(vec2 id, float spoke, float count) {
    return (spoke + 0.15 + 0.7 * hash2(id + vec2(1.31 * pattern_wrap(spoke, count), 5.0))) / count * 6.2831853;
}

void web(inout Fracture f, vec2 p, vec2 id, float cell) {
    const float TAU = 6.2831853;
    vec2 jitter = hash22(id + vec2(7.7, 1.3));
    vec2 centre = (id + vec2(0.2) + 0.6 * jitter) * cell;
    vec2 rel = p - centre;
    float r = length(rel);
    float reach = 0.95 * cell;
    if (r > reach) return;

    float count = 6.0 + floor(5.0 * hash2(id + vec2(1.9, 4.4)));
    float theta = atan(rel.y, rel.x);
    float a = fract(theta / TAU + 1.0) * count;
    float sector = floor(a);

    for (int k = -1; k <= 1; ++k) {
        float raw = sector + float(k);
        float index = pattern_wrap(raw, count);
        float seed = 97.0 * hash2(id + vec2(1.31 * index, 2.0));
        float place_ = 0.15 + 0.7 * hash2(id + vec2(1.31 * index, 5.0));
        float angle = (raw + place_) / count * TAU;
        vec2 dir = vec2(cos(angle), sin(angle));
        vec2 normal = vec2(-dir.y, dir.x);
        float along = dot(rel, dir);
        if (along < 0.0) continue;
        float len = reach * (0.22 + 0.68 * pow(hash2(id + vec2(2.17 * index, 9.0)), 1.4));
        float across = dot(rel, normal) - web_drift(along, seed);
        float taper = clamp(along / len, 0.0, 1.0);
        float fade = 1.0 - smoothstep(0.6, 1.0, taper);
        float glint = smoothstep(0.32, 0.62, noise(vec2(along / 20.0, seed)));
        ink(f, across, normal, mix(1.4, 0.12, taper), glint, 0.8 * fade);

        float slot = floor(along / 23.0);
        float splinter = hash2(vec2(slot, seed));
        if (splinter < 0.3 && along < 0.8 * len) {
            float s_along = 23.0 * (slot + 0.5) + 14.0 * (fract(13.7 * splinter) - 0.5);
            vec2 start = centre + dir * s_along + normal * web_drift(s_along, seed);
            float side = (splinter < 0.15 ? 0.7 : -0.7) * (0.7 + 0.6 * fract(31.0 * splinter));
            float s_len = 3.0 + 8.0 * hash2(vec2(slot, seed + 5.0));
            segment(f, p, start, start + turn(dir, side) * s_len, 0.45, 0.6 * fade, seed + slot);
        }
    }

    float low_place = 0.15 + 0.7 * hash2(id + vec2(1.31 * pattern_wrap(sector, count), 5.0));
    float lower = fract(a) >= low_place ? sector : sector - 1.0;
    float upper = lower + 1.0;
    float lower_angle = web_spoke_angle(id, lower, count), upper_angle = web_spoke_angle(id, upper, count);
    for (int ring = 0; ring < 3; ++ring) {
        float fr = float(ring);
        float ring_seed = hash2(id + vec2(3.7 * pattern_wrap(lower, count), 5.3 * fr));
        if (ring_seed > 0.5) continue;
        float radius = reach * (0.14 + 0.16 * fr) * (0.85 + 0.3 * hash2(id + vec2(fr, 11.0)));
        vec2 from_ = centre + vec2(cos(lower_angle), sin(lower_angle)) * (radius * (0.9 + 0.2 * ring_seed));
        vec2 to_ = centre + vec2(cos(upper_angle), sin(upper_angle)) * (radius * (0.9 + 0.2 * fract(7.1 * ring_seed)));
        segment(f, p, from_, to_, mix(0.8, 0.4, fr / 2.0), 0.6, 50.0 * ring_seed);
    }

    float crush = (1.0 - smoothstep(1.5, 3.5, r)) +
                  pow(abs(sin(11.0 * theta + 6.0 * jitter.x)), 30.0) * (1.0 - smoothstep(2.0, 9.0, r));
    f.hair = max(f.hair, 0.7 * crush);
}

Fracture fractures(vec2 p, float cell_px) {
    CrackLevel net = level(p, cell_px, 0.45, 0.8, 0.06, 0.25, 0.5, vec2(0.0));
    float near_net = exp(-net.dist / (0.2 * cell_px)) * net.strength;
    CrackLevel twig = level(p, 0.34 * cell_px, 0.7, 0.45, 0.08, 0.2, 1.3, vec2(17.3, 4.1));
    float twig_mask = clamp(1.6 * near_net, 0.0, 1.0);
    Fracture f = no_fracture();
    f.hair = (net.hair + 0.7 * twig.hair * twig_mask) * 0.6;
    f.plane = (net.plane + 0.4 * twig.plane * twig_mask) * 0.5;
    f.shadow = (net.shadow + 0.5 * twig.shadow * twig_mask) * 0.5;
    float web_cell = 2.2 * cell_px;
    vec2 home = floor(p / web_cell);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 id = home + vec2(float(x), float(y));
            if (hash2(id + vec2(3.3, 8.1)) < 0.6) web(f, p, id, web_cell);
        }
    f.shadow = min(f.shadow, 1.0);
    return f;
}

float mist(vec2 p, float time) {
    float a = noise(p / 150.0 + vec2(0.006 * time, 0.0)) * 0.55 +
              noise(p / 75.0 + vec2(3.1, 7.7) - vec2(0.009 * time, 0.0)) * 0.3 +
              noise(p / 37.0 + vec2(11.4, 2.3) + vec2(0.0, 0.012 * time)) * 0.15;
    float b = noise(vec2(p.x / 90.0, p.y / 45.0) + vec2(40.0 - 0.007 * time, 1.5 * a));
    return smoothstep(0.32, 0.78, 0.7 * a + 0.4 * b);
}
