// The shaders' hash and value noise, on the bit patterns of floats in
// wrapping 32-bit unsigned arithmetic, so that a pattern is the same on
// every client and in every frame. Pasted into each material that uses it
// when the build configures it; client/kit/terrain/shade.cpp is the same in
// C++, where it is tested.
highp uint scramble_bits(highp uint x) {
    x ^= x >> 16u;
    x *= 0x7feb352du;
    x ^= x >> 15u;
    x *= 0x846ca68bu;
    x ^= x >> 16u;
    return x;
}

highp float bits_to_unit(highp uint v) { return float(v >> 8u) / 16777216.0; }

// -0.0 hashes as +0.0, so a pattern through the origin has no seam.
highp uint float_bits(highp float v) {
    highp uint b = floatBitsToUint(v);
    return b == 0x80000000u ? 0u : b;
}

highp float hash(highp vec2 cell) {
    return bits_to_unit(scramble_bits(float_bits(cell.x) ^ scramble_bits(float_bits(cell.y) + 0x9e3779b9u)));
}

highp float noise(highp vec2 p) {
    highp vec2 cell = floor(p);
    highp vec2 f = p - cell;
    highp vec2 e = f * f * (3.0 - 2.0 * f);
    highp float a = hash(cell);
    highp float b = hash(cell + vec2(1.0, 0.0));
    highp float c = hash(cell + vec2(0.0, 1.0));
    highp float d = hash(cell + vec2(1.0, 1.0));
    return mix(mix(a, b, e.x), mix(c, d, e.x), e.y);
}
