// The drawings of the named icons, each a few shapes in glyph space
// (-1..1, y up). A name missing here gets a generated rune.
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "glyphs.h"

namespace art::glyph {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// The drawings are written as ordered lists: a cut is placed after the shapes it takes from, and
// whatever must stay whole is added after the cut. Reordering the parts of an entry can therefore
// change the picture.
constexpr Op cut = Op::Cut;

// The common base of the armour icons and of royal_guard, which join their own cuts onto it. It is
// mirrored about x = 0 and reaches from y = 0.75 down to the point at -0.85, so a mark cut into it
// has to stay inside that outline.
Glyph shield_shape() { return {poly({{-0.62f, 0.75f}, {0.62f, 0.75f}, {0.62f, 0.1f}, {0, -0.85f}, {-0.62f, 0.1f}})}; }
// Two lobes over a triangle. s scales offsets and radii alike and c moves the whole, while op goes
// to all three parts, so the heart can also be punched out of another shape. mountains_heart does
// so with s = 0.35 and c = (0, -0.25): the tip lands at y = -0.25 - 0.7 × 0.35 = -0.495, still
// above the mountain's foot at -0.6.
Glyph heart(float s = 1, P c = {0, 0}, Op op = Op::Add) {
    return {circle({c.x - 0.3f * s, c.y + 0.22f * s}, 0.34f * s, op), circle({c.x + 0.3f * s, c.y + 0.22f * s}, 0.34f * s, op),
            poly({{c.x - 0.62f * s, c.y + 0.1f * s}, {c.x + 0.62f * s, c.y + 0.1f * s}, {c.x, c.y - 0.7f * s}}, op)};
}
// A sword from the pommel at a to the tip at b. The two points must differ, because the length
// between them is a divisor. Only the positions along the sword follow its length; the guard, grip
// and pommel have fixed sizes, so a short blade looks stout.
Glyph blade(P a, P b, float w) {
    float dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
    // The unit vector at right angles to the blade. It spreads the tip triangle by w and the guard
    // by 0.28 to either side, so both stay square to the blade at any angle.
    float nx = -dy / l, ny = dx / l;
    // The guard sits 22 percent of the way from a to b. For the attack icon, from (-0.6, -0.6) to
    // (0.7, 0.7), that is -0.6 + 1.3 × 0.22 = -0.314 on both axes.
    P guard{a.x + dx * 0.22f, a.y + dy * 0.22f};
    // The blade stroke ends 12 percent short of b, but the tip triangle already starts at 14
    // percent, so the two overlap and leave no gap.
    return {stroke(guard, {b.x - dx * 0.12f, b.y - dy * 0.12f}, w),
            poly({{b.x - dx * 0.14f + nx * w, b.y - dy * 0.14f + ny * w}, b, {b.x - dx * 0.14f - nx * w, b.y - dy * 0.14f - ny * w}}),
            stroke({guard.x + nx * 0.28f, guard.y + ny * 0.28f}, {guard.x - nx * 0.28f, guard.y - ny * 0.28f}, 0.07f),
            stroke(a, guard, 0.06f), circle(a, 0.1f)};
}
// Appends the parts in argument order, so a cut in a later part can take from an earlier one: that
// is how a mark is cut into shield_shape or a slash through eye. A braced list of plain shapes
// counts as a part of its own.
Glyph join(std::initializer_list<Glyph> parts) {
    Glyph g;
    for (const Glyph& p : parts) g.insert(g.end(), p.begin(), p.end());
    return g;
}
// Takes no op, unlike heart and crown, because it mixes added and cut shapes: the eye sockets,
// nose and tooth gap follow the bone they are cut from. necro depends on where the sockets fall.
// At s = 0.8 and c = (0, 0.05) they are centred at x = ±0.192, y = 0.114, and its two dots are
// placed at ±0.19, 0.11, so moving the sockets here means moving those dots too.
Glyph skull(float s = 1, P c = {0, 0}) {
    return {circle({c.x, c.y + 0.15f * s}, 0.58f * s), box({c.x, c.y - 0.45f * s}, 0.32f * s, 0.2f * s),
            circle({c.x - 0.24f * s, c.y + 0.08f * s}, 0.15f * s, cut), circle({c.x + 0.24f * s, c.y + 0.08f * s}, 0.15f * s, cut),
            poly({{c.x, c.y - 0.08f * s}, {c.x + 0.08f * s, c.y - 0.22f * s}, {c.x - 0.08f * s, c.y - 0.22f * s}}, cut),
            box({c.x, c.y - 0.5f * s}, 0.03f * s, 0.16f * s, cut)};
}
// One closed polygon of seven points, so a single op is enough to add it or cut it out.
// royal_guard cuts it at s = 0.42 and c = (0, 0.2): it then spans y from 0.2 - 0.168 = 0.032 to
// 0.2 + 0.252 = 0.452 and stays well inside the shield.
Glyph crown(float s = 1, P c = {0, 0}, Op op = Op::Add) {
    return {poly({{c.x - 0.7f * s, c.y - 0.4f * s}, {c.x + 0.7f * s, c.y - 0.4f * s}, {c.x + 0.75f * s, c.y + 0.45f * s},
                  {c.x + 0.38f * s, c.y + 0.05f * s}, {c.x, c.y + 0.6f * s}, {c.x - 0.38f * s, c.y + 0.05f * s},
                  {c.x - 0.75f * s, c.y + 0.45f * s}}, op)};
}
// A round base with a triangle whose tip leans 0.1 to the right, so the flame is not quite
// symmetric. The inner hollow comes last, since the triangle also covers part of that area and
// would fill it again.
Glyph flame(float s = 1, P c = {0, 0}) {
    return {circle({c.x, c.y - 0.3f * s}, 0.45f * s),
            poly({{c.x - 0.44f * s, c.y - 0.2f * s}, {c.x + 0.1f * s, c.y + 0.85f * s}, {c.x + 0.44f * s, c.y - 0.2f * s}}),
            circle({c.x + 0.05f * s, c.y - 0.38f * s}, 0.18f * s, cut)};
}
// The triangle's lower corners lie 0.446 from the circle's centre, just inside its radius of 0.45,
// so the flanks run into the round without a step. The point is at c.y + 0.8 s: blood_tide, with s
// = 0.75 and c.y = 0.25, puts it at 0.85.
Glyph drop(float s = 1, P c = {0, 0}) {
    return {circle({c.x, c.y - 0.25f * s}, 0.45f * s), poly({{c.x - 0.42f * s, c.y - 0.1f * s}, {c.x, c.y + 0.8f * s}, {c.x + 0.42f * s, c.y - 0.1f * s}})};
}
Glyph eye() {
    return {circle({0, -0.75f}, 1.05f), circle({0, 0.75f}, 1.05f, Op::Keep), circle({0, 0}, 0.3f, cut), circle({0, 0}, 0.16f)};
}
// A pointed tree, which woods plants three times at different sizes. The "tree" entry in the book
// does not call this function; it draws its own with a round crown, so a change here shows in
// woods alone.
Glyph tree(float s = 1, P c = {0, 0}) {
    return {poly({{c.x - 0.5f * s, c.y - 0.3f * s}, {c.x, c.y + 0.8f * s}, {c.x + 0.5f * s, c.y - 0.3f * s}}),
            box({c.x, c.y - 0.55f * s}, 0.09f * s, 0.25f * s)};
}
// Two peaks, the left one slightly higher at 0.55 against 0.5, with a notch between them at (0.05,
// 0.1). avalanche and mountains_heart build on it: the falling stones of the first are placed
// above this ridge, so a taller peak would run into them.
Glyph mountain() { return {poly({{-0.9f, -0.6f}, {-0.25f, 0.55f}, {0.05f, 0.1f}, {0.35f, 0.5f}, {0.9f, -0.6f}})}; }
Glyph leaf() {
    return {circle({-0.45f, -0.45f}, 0.95f), circle({0.45f, 0.45f}, 0.95f, Op::Keep), stroke({-0.55f, -0.55f}, {0.3f, 0.3f}, 0.05f, cut),
            stroke({-0.75f, -0.75f}, {-0.5f, -0.5f}, 0.07f)};
}
// The string stands at x = 0.15, half a unit right of the arc's centre. The arc has the height
// sqrt(0.8² - 0.5²) = 0.624 there, so string ends at ±0.62 touch the limbs, whose tips run on a
// little further. Changing the radius or centre means working out the string again.
Glyph bow() { return {arc({-0.35f, 0}, 0.8f, -pi / 2.6f, pi / 2.6f, 0.09f), stroke({0.15f, -0.62f}, {0.15f, 0.62f}, 0.03f)}; }
// y shifts the whole arrow up or down. range raises it to 0.1 to leave room for its measuring line
// at y = -0.45. The head begins at x = 0.45 while the shaft runs on to 0.5, so the two overlap.
Glyph arrow_right(float y = 0) {
    return {stroke({-0.8f, y}, {0.5f, y}, 0.07f), poly({{0.45f, y + 0.22f}, {0.85f, y}, {0.45f, y - 0.22f}}),
            stroke({-0.8f, y}, {-0.6f, y + 0.2f}, 0.05f), stroke({-0.8f, y}, {-0.6f, y - 0.2f}, 0.05f)};
}
// The door is listed after the wall because it is cut out of it; only the roof could move in this
// list without changing the picture.
Glyph house() { return {poly({{-0.75f, 0.05f}, {0, 0.75f}, {0.75f, 0.05f}}), box({0, -0.35f}, 0.55f, 0.42f), box({0, -0.5f}, 0.15f, 0.28f, cut)}; }
Glyph tower() {
    Glyph g{box({0, -0.15f}, 0.42f, 0.7f), box({0, 0.65f}, 0.55f, 0.12f)};
    // Three battlements, evenly spaced about the middle. The loop names only their x positions, so
    // the row stays level.
    for (float x : {-0.35f, 0.0f, 0.35f}) g.push_back(box({x, 0.85f}, 0.1f, 0.12f));
    g.push_back(box({0, 0.65f}, 0.55f, 0.12f));
    g.push_back(box({0, -0.6f}, 0.14f, 0.25f, cut));
    return g;
}
// The swallowtail comes from the point at x = 0.4 between two corners at 0.7. It lies at y = 0.35,
// halfway between the cloth's edges at 0.75 and -0.05, and warbanner centres its star on that same
// height.
Glyph banner() {
    return {stroke({-0.55f, -0.85f}, {-0.55f, 0.85f}, 0.07f), poly({{-0.5f, 0.75f}, {0.7f, 0.75f}, {0.4f, 0.35f}, {0.7f, -0.05f}, {-0.5f, -0.05f}})};
}
// The tilted hammer behind the "crush" entry. The entry called "hammer" draws a different, upright
// one and does not use this function.
Glyph hammer() { return {stroke({-0.55f, -0.7f}, {0.25f, 0.3f}, 0.08f), poly({{-0.05f, 0.65f}, {0.35f, 0.95f}, {0.8f, 0.35f}, {0.4f, 0.05f}})}; }
// The two cuts shape the axe head, but the second also bites into the handle. That is why the same
// handle stroke stands at the end as well: the last one puts back what the cut removed. This
// drawing is reached under "hack", and under "axe" only through same_as.
Glyph axe() {
    return {stroke({-0.6f, -0.8f}, {0.35f, 0.75f}, 0.08f), circle({0.5f, 0.35f}, 0.45f), circle({0.95f, 0.55f}, 0.45f, cut),
            circle({0.1f, 0.1f}, 0.3f, cut), stroke({-0.6f, -0.8f}, {0.35f, 0.75f}, 0.08f)};
}
Glyph burst(int n, float outer, float inner) { return {star({0, 0}, outer, inner, n)}; }
// Three arcs about one centre, each reaching 45 degrees above and below the +x direction, so they
// spread to the right. The outermost has radius 0.85: warcry passes -0.1 and it ends near x =
// 0.75, wail passes -0.35 and it ends near 0.5. An x0 much above 0.1 would push it towards the
// edge of glyph space.
Glyph waves(float x0) {
    return {arc({x0, 0}, 0.35f, -pi / 4, pi / 4, 0.06f), arc({x0, 0}, 0.6f, -pi / 4, pi / 4, 0.06f), arc({x0, 0}, 0.85f, -pi / 4, pi / 4, 0.06f)};
}

using Book = std::map<std::string, std::function<Glyph()>>;

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// values are functions, which means a drawing's shapes are made only when its name is asked for.
// Keys must be unique: if a name were entered twice, the map would keep just one of the drawings
// without any warning.
const Book& book() {
    static const Book b = {
        {"attack", [] { return blade({-0.6f, -0.6f}, {0.7f, 0.7f}, 0.11f); }},
        {"armor", [] { return shield_shape(); }},
        {"gold", [] { return Glyph{ring({0, 0}, 0.62f, 0.1f), circle({0, 0}, 0.36f), box({0, 0}, 0.06f, 0.2f, cut)}; }},
        {"time", [] { return Glyph{ring({0, 0}, 0.68f, 0.09f), stroke({0, 0}, {0, 0.45f}, 0.07f), stroke({0, 0}, {0.32f, -0.1f}, 0.07f)}; }},
        {"friends", [] { return Glyph{circle({-0.35f, 0.35f}, 0.25f), circle({0.35f, 0.35f}, 0.25f), circle({-0.35f, -0.55f}, 0.45f),
                                      circle({0.35f, -0.55f}, 0.45f), box({0, -0.9f}, 1, 0.25f, cut)}; }},
        {"settings", [] {
             // A gear: the disc is the body, and the strokes from its centre reach 0.78 and stick
             // out as teeth.
             Glyph g{circle({0, 0}, 0.55f)};
             for (int i = 0; i < 8; ++i) {
                 // Eighths of a full turn; i = 1 gives 45 degrees and a tooth ending at about
                 // (0.55, 0.55).
                 float a = pi * static_cast<float>(i) / 4;
                 g.push_back(stroke({0, 0}, {0.78f * std::cos(a), 0.78f * std::sin(a)}, 0.13f));
             }
             // Must follow the loop, because the teeth start at the centre and would cover an axle
             // hole cut earlier.
             g.push_back(circle({0, 0}, 0.25f, cut));
             return g;
         }},
        {"search", [] { return Glyph{ring({-0.15f, 0.15f}, 0.45f, 0.1f), stroke({0.2f, -0.2f}, {0.7f, -0.7f}, 0.12f)}; }},
        {"lock", [] { return Glyph{box({0, -0.3f}, 0.55f, 0.42f), arc({0, 0.15f}, 0.36f, 0, pi, 0.1f), stroke({-0.36f, 0.15f}, {-0.36f, 0}, 0.1f),
                                   stroke({0.36f, 0.15f}, {0.36f, 0}, 0.1f), circle({0, -0.25f}, 0.12f, cut)}; }},
        {"hero", [] { return crown(); }},
        {"profile", [] { return Glyph{circle({0, 0.35f}, 0.32f), circle({0, -0.75f}, 0.7f), box({0, -1.1f}, 1, 0.3f, cut)}; }},
        {"ffa", [] {
             Glyph g{circle({0, 0}, 0.16f)};
             for (int i = 0; i < 4; ++i) {
                 // The extra quarter of pi puts the four arms on the diagonals. For i = 0 both c
                 // and s are 0.707, so the stroke runs from (0.60, 0.60) inwards to (0.25, 0.25)
                 // and stops short of the disc in the middle.
                 float a = pi / 4 + pi * static_cast<float>(i) / 2;
                 float c = std::cos(a), s = std::sin(a);
                 g.push_back(stroke({0.85f * c, 0.85f * s}, {0.35f * c, 0.35f * s}, 0.08f));
                 g.push_back(circle({0.85f * c, 0.85f * s}, 0.14f));
             }
             return g;
         }},
        {"practice", [] { return Glyph{ring({0, 0}, 0.7f, 0.08f), ring({0, 0}, 0.42f, 0.08f), circle({0, 0}, 0.15f)}; }},
        {"level", [] { return Glyph{stroke({-0.55f, -0.1f}, {0, 0.4f}, 0.1f), stroke({0, 0.4f}, {0.55f, -0.1f}, 0.1f),
                                    stroke({-0.55f, -0.55f}, {0, -0.05f}, 0.1f), stroke({0, -0.05f}, {0.55f, -0.55f}, 0.1f)}; }},
        {"skull", [] { return skull(); }},
        {"wonder", [] { return Glyph{poly({{-0.25f, -0.55f}, {-0.12f, 0.6f}, {0, 0.85f}, {0.12f, 0.6f}, {0.25f, -0.55f}}), box({0, -0.7f}, 0.6f, 0.13f)}; }},
        {"tower", [] { return tower(); }},
        {"gate", [] { return Glyph{box({0, -0.05f}, 0.75f, 0.75f), circle({0, -0.1f}, 0.38f, cut), box({0, -0.5f}, 0.38f, 0.4f, cut)}; }},
        {"housing", [] { return house(); }},
        {"hp", [] { return heart(); }},
        {"vitality", [] { return join({heart(), {box({0, 0.05f}, 0.07f, 0.25f, cut), box({0, 0.05f}, 0.25f, 0.07f, cut)}}); }},
        {"weapons", [] { return join({blade({-0.65f, -0.65f}, {0.65f, 0.65f}, 0.09f), blade({0.65f, -0.65f}, {-0.65f, 0.65f}, 0.09f)}); }},
        {"reload", [] { return Glyph{arc({0, 0}, 0.6f, pi / 3, 2 * pi - 0.2f, 0.1f), poly({{0.25f, 0.35f}, {0.55f, 0.75f}, {0.7f, 0.25f}})}; }},
        {"range", [] { return join({arrow_right(0.1f), {stroke({-0.8f, -0.45f}, {0.85f, -0.45f}, 0.04f), stroke({-0.8f, -0.6f}, {-0.8f, -0.3f}, 0.04f),
                                                         stroke({0.85f, -0.6f}, {0.85f, -0.3f}, 0.04f)}}); }},
        {"speed", [] { return Glyph{stroke({-0.8f, 0.35f}, {-0.1f, 0.35f}, 0.07f), stroke({-0.9f, 0}, {-0.1f, 0}, 0.07f), stroke({-0.8f, -0.35f}, {-0.1f, -0.35f}, 0.07f),
                                    stroke({0.1f, 0.55f}, {0.7f, 0}, 0.1f), stroke({0.7f, 0}, {0.1f, -0.55f}, 0.1f)}; }},
        {"sight", [] { return eye(); }},
        {"area", [] {
             Glyph g{ring({0, 0}, 0.7f, 0.06f), circle({0, 0}, 0.15f)};
             for (int i = 0; i < 4; ++i) {
                 // Steps of 90 degrees from the +x axis. The strokes cover only radii 0.25 to 0.5,
                 // which keeps them apart from the dot of 0.15 and from the ring at 0.7.
                 float a = pi * static_cast<float>(i) / 2;
                 g.push_back(stroke({0.25f * std::cos(a), 0.25f * std::sin(a)}, {0.5f * std::cos(a), 0.5f * std::sin(a)}, 0.05f));
             }
             return g;
         }},
        {"hack", [] { return axe(); }},
        {"pierce", [] { return Glyph{stroke({-0.7f, -0.7f}, {0.45f, 0.45f}, 0.07f), poly({{0.25f, 0.6f}, {0.8f, 0.8f}, {0.6f, 0.25f}}),
                                     stroke({-0.7f, -0.7f}, {-0.7f, -0.35f}, 0.05f), stroke({-0.7f, -0.7f}, {-0.35f, -0.7f}, 0.05f)}; }},
        {"crush", [] { return hammer(); }},
        {"divine", [] {
             Glyph g{circle({0, 0}, 0.35f)};
             for (int i = 0; i < 8; ++i) {
                 // Eight rays like the gear's teeth, but they begin at radius 0.5, outside the
                 // disc of 0.35. The gap between them is what makes this a shining disc and not a
                 // gear.
                 float a = pi * static_cast<float>(i) / 4;
                 g.push_back(stroke({0.5f * std::cos(a), 0.5f * std::sin(a)}, {0.82f * std::cos(a), 0.82f * std::sin(a)}, 0.07f));
             }
             return g;
         }},
        {"hack_armor", [] { return join({shield_shape(), {stroke({-0.5f, -0.3f}, {0.5f, 0.5f}, 0.08f, cut)}}); }},
        {"pierce_armor", [] { return join({shield_shape(), {circle({0, 0.15f}, 0.16f, cut), stroke({0, 0.15f}, {0, -0.45f}, 0.05f, cut)}}); }},
        {"crush_armor", [] { return join({shield_shape(), {stroke({-0.3f, 0.45f}, {0.1f, 0.05f}, 0.06f, cut), stroke({0.1f, 0.05f}, {-0.1f, -0.2f}, 0.06f, cut),
                                                           stroke({-0.1f, -0.2f}, {0.2f, -0.5f}, 0.06f, cut)}}); }},
        {"infantry", [] { return join({blade({0.1f, -0.75f}, {0.75f, 0.8f}, 0.08f), {poly({{-0.8f, 0.5f}, {0.05f, 0.5f}, {0.05f, -0.1f}, {-0.38f, -0.7f}, {-0.8f, -0.1f}})}}); }},
        {"archer", [] { return join({bow(), {stroke({-0.55f, 0}, {0.6f, 0}, 0.04f), poly({{0.55f, 0.14f}, {0.85f, 0}, {0.55f, -0.14f}})}}); }},
        {"mage", [] { return Glyph{stroke({-0.4f, -0.85f}, {0.15f, 0.3f}, 0.07f), circle({0.3f, 0.55f}, 0.22f), ring({0.3f, 0.55f}, 0.4f, 0.04f)}; }},
        {"cavalry", [] { return Glyph{arc({0, 0.05f}, 0.55f, -pi / 4, pi + pi / 4, 0.17f), circle({-0.4f, 0.35f}, 0.06f, cut), circle({0.4f, 0.35f}, 0.06f, cut),
                                      circle({-0.55f, -0.05f}, 0.06f, cut), circle({0.55f, -0.05f}, 0.06f, cut)}; }},
        {"siege", [] { return Glyph{ring({-0.3f, -0.45f}, 0.3f, 0.08f), ring({0.45f, -0.45f}, 0.3f, 0.08f), stroke({-0.6f, -0.2f}, {0.75f, -0.2f}, 0.08f),
                                    stroke({0.0f, -0.2f}, {-0.45f, 0.6f}, 0.07f), circle({-0.5f, 0.72f}, 0.17f)}; }},
        {"ballista", [] { return Glyph{arc({0, -0.2f}, 0.75f, pi / 5, pi - pi / 5, 0.08f), stroke({0, -0.85f}, {0, 0.7f}, 0.08f), poly({{-0.17f, 0.6f}, {0, 0.92f}, {0.17f, 0.6f}}),
                                       stroke({-0.6f, 0.24f}, {0, -0.05f}, 0.03f), stroke({0.6f, 0.24f}, {0, -0.05f}, 0.03f)}; }},
        {"tesla", [] { return Glyph{poly({{0.15f, 0.9f}, {-0.5f, -0.05f}, {-0.05f, -0.05f}, {-0.2f, -0.9f}, {0.5f, 0.15f}, {0.05f, 0.15f}})}; }},
        {"arcane", [] { return Glyph{ring({0, 0}, 0.75f, 0.05f), star({0, 0}, 0.62f, 0.25f, 5)}; }},
        {"bone_rise", [] { return Glyph{stroke({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.1f), circle({-0.62f, -0.4f}, 0.15f), circle({-0.4f, -0.62f}, 0.15f),
                                        circle({0.62f, 0.4f}, 0.15f), circle({0.4f, 0.62f}, 0.15f)}; }},
        {"living_wood", [] { return leaf(); }},
        {"ember_oath", [] { return flame(); }},
        {"soul_ferry", [] { return Glyph{circle({0, -0.15f}, 0.75f), box({0, 0.3f}, 1, 0.45f, cut), stroke({0, -0.3f}, {0, 0.85f}, 0.05f),
                                         poly({{0.08f, 0.8f}, {0.6f, 0.1f}, {0.08f, 0.1f}})}; }},
        {"blood_tide", [] { return join({drop(0.75f, {0, 0.25f}), {arc({-0.35f, -0.35f}, 0.35f, pi + 0.3f, 2 * pi - 0.3f, 0.06f), arc({0.35f, -0.35f}, 0.35f, pi + 0.3f, 2 * pi - 0.3f, 0.06f)}}); }},
        {"pit_rage", [] { return burst(8, 0.85f, 0.4f); }},
        {"mountains_heart", [] { return join({mountain(), heart(0.35f, {0, -0.25f}, cut)}); }},
        {"skull_trophies", [] { return join({skull(0.55f, {0, 0.35f}), {stroke({0, -0.1f}, {0, -0.9f}, 0.07f), stroke({-0.4f, -0.45f}, {0.4f, -0.45f}, 0.05f)}}); }},
        {"royal_guard", [] { return join({shield_shape(), crown(0.42f, {0, 0.2f}, cut)}); }},
        // Names of the game data's powers, card buffs and strongholds.
        {"anvil", [] { return Glyph{poly({{-0.8f, 0.35f}, {0.7f, 0.35f}, {0.45f, 0.05f}, {0.25f, 0.05f}, {0.3f, -0.35f}, {-0.3f, -0.35f}, {-0.25f, 0.05f}, {-0.6f, 0.1f}}),
                                    box({0, -0.6f}, 0.5f, 0.12f)}; }},
        {"avalanche", [] { return join({mountain(), {circle({-0.55f, 0.7f}, 0.12f), circle({-0.2f, 0.85f}, 0.1f), circle({0.55f, 0.75f}, 0.12f)}}); }},
        {"banner", [] { return banner(); }},
        {"blood", [] { return drop(); }},
        {"bone", [] { return Glyph{stroke({-0.5f, 0}, {0.5f, 0}, 0.12f), circle({-0.65f, 0.15f}, 0.17f), circle({-0.65f, -0.15f}, 0.17f),
                                   circle({0.65f, 0.15f}, 0.17f), circle({0.65f, -0.15f}, 0.17f)}; }},
        {"boulder", [] { return Glyph{star({0, -0.05f}, 0.75f, 0.75f, 7, 0.2f), stroke({-0.2f, 0.5f}, {0.05f, 0.05f}, 0.04f, cut), stroke({0.05f, 0.05f}, {-0.1f, -0.35f}, 0.04f, cut)}; }},
        {"building", [] { return Glyph{box({0, -0.1f}, 0.6f, 0.75f), box({-0.25f, 0.3f}, 0.12f, 0.14f, cut), box({0.25f, 0.3f}, 0.12f, 0.14f, cut),
                                       box({-0.25f, -0.15f}, 0.12f, 0.14f, cut), box({0.25f, -0.15f}, 0.12f, 0.14f, cut), box({0, -0.65f}, 0.15f, 0.22f, cut)}; }},
        {"chill", [] {
             Glyph g;
             for (int i = 0; i < 3; ++i) {
                 // Each stroke runs right through the centre, so three of them at 90, 150 and 210
                 // degrees make the six arms of a snowflake. Stepping through a full turn instead
                 // would draw lines on top of each other.
                 float a = pi / 2 + pi * static_cast<float>(i) / 3;
                 g.push_back(stroke({-0.8f * std::cos(a), -0.8f * std::sin(a)}, {0.8f * std::cos(a), 0.8f * std::sin(a)}, 0.07f));
             }
             g.push_back(circle({0, 0}, 0.2f));
             return g;
         }},
        {"control", [] { return Glyph{ring({0, 0}, 0.55f, 0.07f), stroke({0, 0.3f}, {0, 0.9f}, 0.06f), stroke({0, -0.3f}, {0, -0.9f}, 0.06f),
                                      stroke({0.3f, 0}, {0.9f, 0}, 0.06f), stroke({-0.3f, 0}, {-0.9f, 0}, 0.06f)}; }},
        {"fang", [] { return Glyph{poly({{-0.6f, 0.6f}, {-0.05f, 0.6f}, {-0.35f, -0.8f}}), poly({{0.05f, 0.6f}, {0.6f, 0.6f}, {0.35f, -0.8f}})}; }},
        {"golem", [] { return Glyph{box({0, -0.1f}, 0.5f, 0.45f), box({0, 0.6f}, 0.25f, 0.2f), box({-0.72f, -0.05f}, 0.15f, 0.4f), box({0.72f, -0.05f}, 0.15f, 0.4f),
                                    box({-0.25f, -0.75f}, 0.15f, 0.2f), box({0.25f, -0.75f}, 0.15f, 0.2f)}; }},
        {"hall", [] { return Glyph{poly({{-0.85f, 0.3f}, {0, 0.8f}, {0.85f, 0.3f}}), box({0, -0.75f}, 0.8f, 0.1f), box({-0.55f, -0.2f}, 0.1f, 0.45f),
                                   box({0, -0.2f}, 0.1f, 0.45f), box({0.55f, -0.2f}, 0.1f, 0.45f)}; }},
        {"hammer", [] { return Glyph{stroke({0, -0.85f}, {0, 0.3f}, 0.08f), box({0, 0.5f}, 0.6f, 0.25f)}; }},
        {"heal", [] { return Glyph{box({0, 0}, 0.22f, 0.7f), box({0, 0}, 0.7f, 0.22f)}; }},
        {"hex", [] { return Glyph{star({0, 0}, 0.78f, 0.78f, 6), star({0, 0}, 0.5f, 0.5f, 6, 0, cut), circle({0, 0}, 0.18f)}; }},
        {"hidden", [] { return join({eye(), {stroke({-0.8f, -0.7f}, {0.8f, 0.7f}, 0.12f, cut), stroke({-0.7f, -0.75f}, {0.7f, 0.75f}, 0.05f)}}); }},
        {"horn", [] { return Glyph{poly({{-0.75f, 0.55f}, {-0.35f, 0.75f}, {0.1f, -0.1f}, {0.75f, -0.45f}, {0.2f, -0.55f}, {-0.3f, -0.2f}})}; }},
        {"lifesteal", [] { return join({drop(0.7f, {-0.3f, 0.1f}), heart(0.45f, {0.45f, -0.4f})}); }},
        {"mark", [] { return Glyph{stroke({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.12f), stroke({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.12f), ring({0, 0}, 0.82f, 0.05f)}; }},
        {"moon", [] { return Glyph{circle({0, 0}, 0.7f), circle({0.35f, 0.25f}, 0.6f, cut)}; }},
        {"muster", [] { return Glyph{circle({-0.5f, 0.1f}, 0.18f), circle({0, 0.25f}, 0.2f), circle({0.5f, 0.1f}, 0.18f), box({-0.5f, -0.4f}, 0.17f, 0.3f),
                                     box({0, -0.3f}, 0.19f, 0.35f), box({0.5f, -0.4f}, 0.17f, 0.3f)}; }},
        {"necro", [] { return join({skull(0.8f, {0, 0.05f}), {circle({-0.19f, 0.11f}, 0.06f), circle({0.19f, 0.11f}, 0.06f)}}); }},
        {"omen", [] { return Glyph{star({0, 0.1f}, 0.85f, 0.85f, 3), star({0, 0.1f}, 0.55f, 0.55f, 3, 0, cut), circle({0, -0.05f}, 0.15f)}; }},
        {"plague", [] { return Glyph{ring({0, 0.35f}, 0.3f, 0.08f), ring({-0.32f, -0.22f}, 0.3f, 0.08f), ring({0.32f, -0.22f}, 0.3f, 0.08f), circle({0, 0}, 0.1f)}; }},
        {"quake", [] { return Glyph{stroke({-0.15f, 0.85f}, {0.15f, 0.3f}, 0.08f), stroke({0.15f, 0.3f}, {-0.2f, -0.1f}, 0.08f), stroke({-0.2f, -0.1f}, {0.2f, -0.45f}, 0.08f),
                                    stroke({0.2f, -0.45f}, {0, -0.85f}, 0.08f), stroke({-0.85f, -0.6f}, {-0.35f, -0.6f}, 0.05f), stroke({0.35f, -0.6f}, {0.85f, -0.6f}, 0.05f)}; }},
        {"rage", [] { return Glyph{star({0, 0}, 0.85f, 0.3f, 5, 0.3f), circle({0, 0}, 0.12f, cut)}; }},
        {"regen", [] { return join({heart(0.8f, {-0.1f, 0.1f}), {box({0.55f, -0.5f}, 0.08f, 0.28f), box({0.55f, -0.5f}, 0.28f, 0.08f)}}); }},
        {"repair", [] { return Glyph{stroke({-0.6f, -0.6f}, {0.3f, 0.3f}, 0.1f), ring({0.45f, 0.45f}, 0.3f, 0.11f), box({0.65f, 0.65f}, 0.12f, 0.12f, cut)}; }},
        {"roots", [] { return Glyph{stroke({0, 0.85f}, {0, -0.1f}, 0.1f), arc({-0.5f, -0.1f}, 0.5f, 1.5f * pi, 2 * pi, 0.07f), arc({0.5f, -0.1f}, 0.5f, pi, 1.5f * pi, 0.07f),
                                    stroke({0, -0.1f}, {0, -0.8f}, 0.06f)}; }},
        {"rune", [] { return Glyph{stroke({-0.3f, -0.85f}, {-0.3f, 0.85f}, 0.09f), stroke({-0.3f, 0.85f}, {0.45f, 0.35f}, 0.09f), stroke({0.45f, 0.35f}, {-0.3f, -0.05f}, 0.09f),
                                   stroke({-0.3f, -0.05f}, {0.45f, -0.85f}, 0.09f)}; }},
        {"shield", [] { return join({shield_shape(), {stroke({0, 0.55f}, {0, -0.5f}, 0.05f, cut), stroke({-0.45f, 0.3f}, {0.45f, 0.3f}, 0.05f, cut)}}); }},
        {"slow", [] { return Glyph{arc({0, 0.1f}, 0.65f, 0, 1.6f * pi, 0.07f), arc({0, 0.1f}, 0.4f, 0.4f * pi, 1.9f * pi, 0.07f), circle({0, 0.1f}, 0.13f),
                                   stroke({-0.85f, -0.7f}, {0.85f, -0.7f}, 0.07f)}; }},
        {"snare", [] {
             Glyph g{ring({0, 0}, 0.75f, 0.06f)};
             // Each offset gives one upright and one level line, so three values weave a net of
             // six.
             for (float o : {-0.4f, 0.0f, 0.4f}) {
                 g.push_back(stroke({o, -0.7f}, {o, 0.7f}, 0.04f));
                 g.push_back(stroke({-0.7f, o}, {0.7f, o}, 0.04f));
             }
             // Keep acts on everything listed before it and so has to come last. The outer lines
             // end at (±0.4, ±0.7), which is 0.806 from the centre; the disc of 0.8 trims such
             // corners to a round edge just outside the ring.
             g.push_back(circle({0, 0}, 0.8f, Op::Keep));
             return g;
         }},
        {"soul", [] { return Glyph{circle({0, 0.25f}, 0.42f), poly({{-0.4f, 0.15f}, {0.42f, 0.15f}, {0.25f, -0.5f}, {-0.2f, -0.85f}, {0, -0.35f}}),
                                   circle({-0.14f, 0.3f}, 0.08f, cut), circle({0.14f, 0.3f}, 0.08f, cut)}; }},
        {"spikes", [] { return Glyph{poly({{-0.85f, -0.6f}, {-0.55f, 0.5f}, {-0.25f, -0.6f}}), poly({{-0.3f, -0.6f}, {0, 0.8f}, {0.3f, -0.6f}}),
                                     poly({{0.25f, -0.6f}, {0.55f, 0.5f}, {0.85f, -0.6f}}), box({0, -0.7f}, 0.85f, 0.1f)}; }},
        {"stag", [] { return Glyph{poly({{-0.25f, 0.1f}, {0.25f, 0.1f}, {0, -0.75f}}), stroke({-0.15f, 0.1f}, {-0.55f, 0.75f}, 0.06f), stroke({0.15f, 0.1f}, {0.55f, 0.75f}, 0.06f),
                                   stroke({-0.35f, 0.42f}, {-0.75f, 0.45f}, 0.05f), stroke({0.35f, 0.42f}, {0.75f, 0.45f}, 0.05f)}; }},
        {"star", [] { return Glyph{star({0, 0}, 0.85f, 0.38f, 5)}; }},
        {"stone", [] { return Glyph{poly({{-0.7f, -0.5f}, {-0.75f, 0.1f}, {-0.3f, 0.6f}, {0.4f, 0.55f}, {0.75f, 0}, {0.5f, -0.6f}}), stroke({-0.3f, 0.6f}, {0, 0}, 0.04f, cut),
                                    stroke({0, 0}, {0.75f, 0}, 0.04f, cut)}; }},
        {"summon", [] { return Glyph{ring({0, 0}, 0.72f, 0.05f), ring({0, 0}, 0.48f, 0.05f), star({0, 0}, 0.3f, 0.12f, 4)}; }},
        {"sun", [] { return Glyph{circle({0, 0}, 0.4f), star({0, 0}, 0.85f, 0.5f, 12)}; }},
        {"totem", [] { return Glyph{box({0, 0.55f}, 0.35f, 0.25f), box({0, 0}, 0.3f, 0.25f), box({0, -0.55f}, 0.35f, 0.25f), box({-0.2f, 0.6f}, 0.06f, 0.06f, cut),
                                    box({0.2f, 0.6f}, 0.06f, 0.06f, cut), poly({{-0.35f, 0.1f}, {-0.8f, 0.25f}, {-0.35f, -0.1f}}), poly({{0.35f, 0.1f}, {0.8f, 0.25f}, {0.35f, -0.1f}})}; }},
        {"tree", [] { return Glyph{circle({0, 0.25f}, 0.55f), box({0, -0.55f}, 0.11f, 0.35f)}; }},
        {"venom", [] { return join({drop(0.85f, {0, 0.05f}), {circle({0, -0.2f}, 0.15f, cut)}}); }},
        {"wail", [] { return join({{circle({-0.45f, 0}, 0.3f), circle({-0.45f, 0}, 0.12f, cut)}, waves(-0.35f)}); }},
        {"warbanner", [] { return join({banner(), {star({0.05f, 0.35f}, 0.2f, 0.08f, 5, 0, cut)}}); }},
        {"warcry", [] { return join({{poly({{-0.85f, -0.2f}, {-0.85f, 0.2f}, {-0.2f, 0.45f}, {-0.2f, -0.45f}})}, waves(-0.1f)}); }},
        {"wolf", [] { return Glyph{poly({{-0.6f, 0.75f}, {-0.3f, 0.3f}, {0.3f, 0.3f}, {0.6f, 0.75f}, {0.55f, 0}, {0, -0.8f}, {-0.55f, 0}}),
                                   poly({{-0.3f, 0.05f}, {-0.1f, 0.05f}, {-0.2f, -0.08f}}, cut), poly({{0.3f, 0.05f}, {0.1f, 0.05f}, {0.2f, -0.08f}}, cut)}; }},
        {"woods", [] { return join({tree(0.6f, {-0.45f, -0.1f}), tree(0.8f, {0.1f, 0.1f}), tree(0.55f, {0.6f, -0.2f})}); }},
        {"wraith", [] { return Glyph{circle({0, 0.25f}, 0.5f), box({0, -0.25f}, 0.5f, 0.5f), circle({-0.33f, -0.75f}, 0.17f, cut), circle({0.33f, -0.75f}, 0.17f, cut),
                                     circle({0, -0.75f}, 0.16f, cut), circle({-0.18f, 0.3f}, 0.1f, cut), circle({0.18f, 0.3f}, 0.1f, cut)}; }},
    };
    return b;
}

// Names the data uses for what a drawing above already shows.
const std::map<std::string, std::string>& same_as() {
    // Each value must be a key of book(), because drawing_of looks up one step only: an alias that
    // pointed to another alias would end at a name without a drawing. None of the keys here is
    // also a key of book(); such a drawing would be passed over by callers that go through
    // drawing_of.
    static const std::map<std::string, std::string> m = {
        {"axe", "hack"}, {"eye", "sight"}, {"flame", "ember_oath"}, {"leaf", "living_wood"}, {"ambush", "hidden"},
        {"morale", "banner"}};
    return m;
}

}  // namespace

// Looks in the book alone and does not follow aliases: "axe" gives an empty glyph, while
// drawing_of("axe") gives "hack", which does have a drawing. An empty result is the sign for an
// unknown name. Every call builds a new glyph, so the caller may change what it gets.
Glyph named(const std::string& name) {
    auto it = book().find(name);
    return it == book().end() ? Glyph{} : it->second();
}

// A name that is no alias comes back unchanged, whether or not the book knows it, so the result is
// no proof that a drawing exists; named has to be asked for that. Two names with the same result
// share one picture, as "morale" and "banner" do.
std::string drawing_of(const std::string& name) {
    auto it = same_as().find(name);
    return it == same_as().end() ? name : it->second;
}

}  // namespace art::glyph
