/*
 * Builds each named sound by stacking short layers: a main hit, tone or voice, then others mixed
 * in with add, some of them a few milliseconds later. builtin_sound seeds one generator from the
 * output path and passes it by reference to the family builders, which pick a recipe by kind and
 * give unmatched kinds their last one. Random values come from that single stream, so adding,
 * dropping or moving a draw changes what follows in the same sound. The level table and the
 * variant test read the name separately, so a new name may need an entry there too.
 */
#include "sounds.h"

#include <cmath>

#include "audio_file.h"
#include "sound_parts.h"

namespace art {

using namespace synth;
using parts::Note;

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. A name added here also needs a branch in builtin_sound; without one it gets the last
// recipe of its prefix family, or the 30 ms tick when nothing matches.
const std::vector<std::string>& builtin_sound_names() {
    static const std::vector<std::string> names = {
        "click", "select_ballista", "select_tesla", "select_crystal", "launch_ballista", "impact_ballista",
        "launch_tesla", "impact_tesla", "launch_crystal", "impact_crystal", "raise", "rage", "power_denied", "step",
        "repair_tap", "alert_horn", "alert_bell", "victory", "conquest", "defeat", "level_up", "gold", "spell", "shop",
        "boss", "quake", "sword", "hit", "arrow", "bolt", "siege", "boom", "crumble", "fall", "order_move",
        "order_attack", "portal", "power", "boss_slain", "xp_full", "gate_click", "tower_click", "wonder_click",
        "pillar_click", "shop_click", "melee_blade_flesh", "melee_blade_armour", "melee_axe_flesh",
        "melee_axe_armour", "melee_spear_flesh", "melee_spear_armour", "melee_blunt_flesh", "melee_blunt_armour",
        "melee_claw", "melee_bone", "melee_wood", "melee_stone", "launch_arrow", "launch_bolt", "launch_axe",
        "launch_magic", "launch_lightning", "launch_orb", "launch_stone", "impact_arrow", "impact_bolt",
        "impact_magic", "impact_lightning", "impact_orb", "impact_stone", "death_human", "death_dwarf", "death_elf",
        "death_orc", "death_undead", "death_dragon", "death_stone", "death_wood", "struct_stone", "struct_wood",
        "struct_stone_hack", "struct_stone_pierce", "struct_wood_hack", "struct_wood_pierce", "struct_debris_stone",
        "struct_debris_wood", "quake_rumble", "collapse_stone", "collapse_wood", "cast_heal", "cast_shield",
        "cast_buff", "cast_haste", "cast_reveal", "cast_fire", "cast_smite", "cast_quake", "cast_volley", "cast_shout",
        "cast_summon", "cast_drain", "cast_curse", "dragon_roar", "bird_call"};
    return names;
}

// Prefixes cover whole families, while the second list must match exactly: arrow passes there and
// launch_arrow by its prefix, but siege returns false although it is built like launch_stone.
bool has_variants(std::string_view name) {
    for (std::string_view prefix : {"melee_", "launch_", "impact_", "death_", "struct_"})
        if (name.starts_with(prefix)) return true;
    for (std::string_view n : {"step", "sword", "hit", "arrow", "bolt"})
        if (name == n) return true;
    return false;
}

std::vector<std::string> voice_sets(const data::model::GameData& gd) {
    std::vector<std::string> sets;
    for (const auto& [key, f] : gd.factions)
        if (safe_name(key)) sets.push_back(key);
    sets.emplace_back("stone");
    return sets;
}

// Returns a linear amplitude, not decibels: db raises 10 to d / 20, so -17 becomes about 0.141 and
// the default -23 about 0.071. Some prefixes reach beyond a family: power_denied gets the cast
// level through "power", and quake_rumble the collapse level through "quake".
float target_rms(std::string_view name) {
    // dBFS: blows and wounds loudest of the combat sounds, missiles below
    // them, deaths between, stingers and casts clear over the battle, the
    // interface quiet.
    auto db = [](float d) { return std::pow(10.0f, d / 20.0f); };
    if (name.starts_with("melee_") || name.starts_with("impact_") || name == "sword" || name == "hit") return db(-17);
    if (name.starts_with("launch_") || name == "arrow" || name == "bolt" || name == "siege") return db(-21);
    if (name.starts_with("death_") || name == "fall") return db(-19);
    if (name.starts_with("struct_")) return db(-19);
    if (name.starts_with("collapse_") || name == "boom" || name == "crumble" || name.starts_with("quake")) return db(-16);
    if (name.starts_with("cast_") || name.starts_with("power") || name == "spell" || name == "portal") return db(-19);
    if (name.starts_with("voice_")) return db(-19);
    if (name == "victory" || name == "defeat" || name == "level_up" || name == "conquest" || name == "boss_slain" ||
        name == "boss" || name.starts_with("alert_") || name == "xp_full" || name == "dragon_roar")
        return db(-16);
    if (name == "step") return db(-24);
    return db(-23);  // interface ticks, orders, bird calls, little taps
}

namespace {

Buf stinger(const std::vector<Note>& notes, float bpm, Wave wave, float fm) {
    Buf m = parts::motif(notes, bpm, wave, fm, 0.6f);
    lowpass(m, 5000);
    return parts::chorus(m, 0.011f);
}

// The pitch drops to 70 percent over the tick, from 420 to 294 Hz for order_attack. The decay
// equals the whole length, so the envelope is down to about a thousandth when the buffer ends.
Buf click(float f, float seconds) {
    Buf b = osc({Wave::Sine, f, f * 0.7f}, seconds);
    env_perc(b, 0.0005f, seconds);
    return b;
}

// Melee: the weapon's character struck on flesh or armour.
Buf melee(Pcg32& rng, std::string_view name) {
    // One detune drawn up front scales the main layers together, so a variant shifts as a whole:
    // the blade's ring gets 1070 to 1230 instead of 1150.
    float j = rng.range(0.93f, 1.07f);
    // The caller passes the full name, since the weapon is read from the prefix and the armour
    // from the suffix. A weapon name without _armour gets the flesh recipe.
    bool armour = name.ends_with("_armour");
    Buf out;
    if (name.starts_with("melee_blade")) {
        out = armour ? parts::ring(rng, 1150 * j, 0.5f, 1.2f) : parts::thump(rng, 190 * j, 90, 0.18f, 1800, 0.7f);
        add(out, parts::whoosh(rng, 3000, 1500, 0.08f, 3), 0.5f);
    } else if (name.starts_with("melee_axe")) {
        out = armour ? parts::ring(rng, 720 * j, 0.45f, 0.9f) : parts::thump(rng, 150 * j, 65, 0.24f, 1200, 0.8f);
        add(out, parts::thump(rng, 110 * j, 60, 0.15f, 700), 0.6f);
    } else if (name.starts_with("melee_spear")) {
        out = armour ? parts::ring(rng, 1500 * j, 0.3f, 0.7f) : parts::thump(rng, 230 * j, 120, 0.12f, 2200, 0.6f);
        add(out, parts::whoosh(rng, 1800, 3200, 0.06f, 4), 0.4f);
    } else if (name.starts_with("melee_blunt")) {
        out = parts::thump(rng, 120 * j, 50, 0.3f, 600, 0.9f);
        // Unlike the other weapons, a blunt blow keeps its heavy first thump on armour and the
        // ring is laid over it.
        if (armour) add(out, parts::ring(rng, 420 * j, 0.4f, 0.6f), 0.7f);
    } else if (name == "melee_claw") {
        out = parts::whoosh(rng, 2500 * j, 900, 0.16f, 1.5f);
        add(out, parts::thump(rng, 170 * j, 80, 0.12f, 1500, 0.6f), 0.8f);
    } else if (name == "melee_bone") {
        out = parts::crunch(rng, 0.09f, 4000, 0.5f);
        Buf knock = osc({Wave::Triangle, 900 * j, 700}, 0.05f);
        env_perc(knock, 0.0005f, 0.04f);
        add(out, knock, 0.8f, samples_of(0.01f));
    } else if (name == "melee_wood") {
        out = osc({Wave::Triangle, 310 * j, 260}, 0.14f);
        env_perc(out, 0.0008f, 0.12f);
        Buf n = noise(rng, 0.05f);
        bandpass(n, 900, 700, 3);
        env_perc(n, 0.0005f, 0.04f);
        add(out, n, 1.5f);
    } else {  // stone
        out = parts::crunch(rng, 0.22f, 2200, 0.6f);
        add(out, parts::thump(rng, 100 * j, 50, 0.2f, 500), 0.7f);
    }
    return out;
}

// A full name with launch_ still on it would match no test here and come out as the stone throw.
Buf launch(Pcg32& rng, std::string_view kind) {
    float j = rng.range(0.94f, 1.06f);
    if (kind == "arrow" || kind == "ballista") {
        bool big = kind == "ballista";
        // Bow and ballista share one recipe; the engine's string is lower and longer, 110 Hz
        // falling to 95 over 0.35 s against 240 to 200 over 0.2 s.
        Buf twang = osc({Wave::Triangle, (big ? 110.0f : 240.0f) * j, (big ? 95.0f : 200.0f) * j}, big ? 0.35f : 0.2f);
        env_perc(twang, 0.001f, big ? 0.3f : 0.16f);
        add(twang, parts::whoosh(rng, 2500, 1200, big ? 0.4f : 0.25f, 2), 0.7f, samples_of(0.02f));
        return twang;
    }
    if (kind == "bolt") {
        Buf b = parts::thump(rng, 160 * j, 110, 0.12f, 2500, 0.5f);
        add(b, parts::whoosh(rng, 1800, 900, 0.3f, 2), 0.8f, samples_of(0.02f));
        return b;
    }
    if (kind == "axe") {
        Buf w = parts::whoosh(rng, 700 * j, 500, 0.45f, 2);
        // The gain swings between 0.1 and 1.0 eleven times a second, about five turns in 0.45 s.
        // It stays above zero, so the whoosh pulses without being cut into pieces.
        for (std::size_t i = 0; i < w.size(); ++i) w[i] *= 0.55f + 0.45f * std::sin(6.2831853f * 11.0f * static_cast<float>(i) / rate);
        return w;
    }
    if (kind == "magic" || kind == "crystal") {
        float base = (kind == "magic" ? 660.0f : 990.0f) * j;
        Buf s = osc({Wave::Sine, base, base * 1.9f, 1.5f, 2.0f, 4.0f}, 0.4f);
        env_perc(s, 0.02f, 0.38f);
        add(s, parts::whoosh(rng, 3000, 5000, 0.35f, 3), 0.3f);
        return s;
    }
    if (kind == "lightning" || kind == "tesla") {
        Buf z = osc({Wave::Saw, 1800 * j, 150, 0, 0}, 0.3f);
        env_perc(z, 0.001f, 0.28f);
        add(z, parts::crackle(rng, 0.35f, 160, 2000), 0.9f);
        return z;
    }
    if (kind == "orb") {
        Buf h = osc({Wave::Sine, 220 * j, 330 * j, 2.0f, 1.5f, 1.0f}, 0.5f);
        env_ahr(h, 0.08f, 0.3f);
        add(h, parts::whoosh(rng, 900, 1400, 0.5f, 2), 0.4f);
        return h;
    }
    // stone: a heavy throw with the engine's creak
    Buf w = parts::whoosh(rng, 400 * j, 220, 0.6f, 1.5f);
    Buf creak = osc({Wave::Saw, 95 * j, 70, 0, 0}, 0.2f);
    lowpass(creak, 900);
    env_perc(creak, 0.005f, 0.18f);
    add(w, creak, 0.8f);
    return w;
}

// ballista, tesla and crystal use the bolt, lightning and magic recipes unchanged here, whereas
// launch gives ballista and crystal settings of their own.
Buf impact(Pcg32& rng, std::string_view kind) {
    float j = rng.range(0.93f, 1.07f);
    if (kind == "arrow") return parts::thump(rng, 260 * j, 140, 0.1f, 3000, 0.6f);
    if (kind == "bolt" || kind == "ballista") {
        Buf b = parts::thump(rng, 140 * j, 70, 0.22f, 1600, 0.8f);
        add(b, parts::crunch(rng, 0.12f, 3000, 0.5f), 0.5f);
        return b;
    }
    if (kind == "magic" || kind == "crystal") {
        Buf b = parts::thump(rng, 180 * j, 90, 0.2f, 1000, 0.5f);
        Buf g = osc({Wave::Sine, 1320 * j, 1760 * j, 3.01f, 1.2f, 8.0f}, 0.5f);
        env_perc(g, 0.001f, 0.45f);
        add(b, g, 0.6f);
        return b;
    }
    if (kind == "lightning" || kind == "tesla") {
        Buf c = parts::crackle(rng, 0.25f, 300, 1500);
        add(c, parts::thump(rng, 90 * j, 40, 0.35f, 400, 0.6f), 0.9f);
        return c;
    }
    if (kind == "orb") {
        Buf b = parts::thump(rng, 110 * j, 45, 0.45f, 700, 0.7f);
        add(b, parts::whoosh(rng, 600, 2400, 0.4f, 2), 0.5f);
        return b;
    }
    // stone
    Buf b = parts::thump(rng, 80 * j, 35, 0.5f, 500, 1.0f);
    add(b, parts::crunch(rng, 0.35f, 1800, 0.6f), 0.6f, samples_of(0.01f));
    return b;
}

// The races in the table differ only by their row, so another voice of that sort needs just a new
// row. Dragon and stone have their own recipes, and any other name ends as wood.
Buf death(Pcg32& rng, std::string_view race) {
    float j = rng.range(0.95f, 1.05f);
    struct Race {
        std::string_view name;
        float pitch, f1, f2, breath, drive;
    };
    static constexpr Race races[] = {{"human", 210, 700, 1150, 0.15f, 1.0f}, {"dwarf", 150, 600, 1000, 0.15f, 1.5f},
                                     {"elf", 300, 800, 1500, 0.1f, 1.0f},    {"orc", 120, 500, 900, 0.25f, 3.0f},
                                     {"undead", 180, 450, 2200, 0.9f, 1.0f}};
    for (const Race& r : races)
        if (race == r.name) {
            Buf v = parts::vowel(rng, r.pitch * j, {1.0f, 1.08f, 0.8f, 0.55f}, 0.6f, r.f1, r.f2, r.breath);
            // drive is not neutral at 1: it would still lift a sample of 0.5 to about 0.61. Rows
            // with 1.0 therefore skip it, and only dwarf and orc are roughened.
            if (r.drive > 1) drive(v, r.drive);
            // The body lands at 0.45 s, three quarters through the 0.6 s cry; add lengthens the
            // buffer if the thump outlasts the voice.
            add(v, parts::thump(rng, 110, 50, 0.25f, 500, 0.8f), 0.4f, samples_of(0.45f));
            return v;
        }
    if (race == "dragon") {
        Buf v = parts::vowel(rng, 70 * j, {1.0f, 1.2f, 0.9f, 0.5f}, 1.6f, 420, 800, 0.6f);
        drive(v, 2.5f);
        add(v, parts::thump(rng, 60, 28, 0.8f, 300, 1.0f), 0.7f, samples_of(1.2f));
        return v;
    }
    if (race == "stone") {
        Buf b = parts::crunch(rng, 0.8f, 1200, 0.7f);
        add(b, parts::thump(rng, 70 * j, 30, 0.6f, 300, 1.0f), 0.8f);
        return b;
    }
    // wood: a creak that snaps
    Buf creak = osc({Wave::Saw, 140 * j, 90, 0, 0}, 0.5f);
    bandpass(creak, 600, 400, 4);
    // The 0.1 s release begins at 0.4 s of the 0.5 s creak, exactly where the crunch below comes
    // in, so the snap takes over as the creak fades. Change one of these times and the other has
    // to move with it.
    env_ahr(creak, 0.05f, 0.1f);
    add(creak, parts::crunch(rng, 0.3f, 3000, 0.6f), 0.8f, samples_of(0.4f));
    return creak;
}

// Reads the full name in three ways: "stone" anywhere picks the material, with wood otherwise,
// struct_debris picks the scatter, and the suffix adds a layer for the weapon.
Buf structure(Pcg32& rng, std::string_view name) {
    // Drawn even though the debris branch does not use it; moving it below that branch would shift
    // the debris draws and change those sounds.
    float j = rng.range(0.93f, 1.07f);
    bool stone = name.find("stone") != std::string_view::npos;
    if (name.starts_with("struct_debris")) {
        // The nine bits start at most 0.55 s in and last 0.06 s, so they end by about 0.61 s and
        // fit into this silence without the buffer growing.
        Buf out(samples_of(0.7f), 0.0f);
        for (int k = 0; k < 9; ++k) {
            Buf bit = stone ? parts::crunch(rng, 0.06f, 3500, 0.7f) : osc({Wave::Triangle, rng.range(300, 600), 250}, 0.06f);
            if (!stone) env_perc(bit, 0.0005f, 0.05f);
            add(out, bit, rng.range(0.3f, 1.0f), samples_of(rng.range(0.0f, 0.55f)));
        }
        return out;
    }
    Buf out = stone ? parts::crunch(rng, 0.3f, 1600, 0.6f) : osc({Wave::Triangle, 200 * j, 150}, 0.25f);
    if (!stone) env_perc(out, 0.001f, 0.22f);
    add(out, parts::thump(rng, (stone ? 90.0f : 130.0f) * j, 45, 0.3f, 600, 0.7f), 0.8f);
    if (name.ends_with("_hack")) add(out, parts::ring(rng, 800 * j, 0.25f, 0.6f), 0.5f);
    if (name.ends_with("_pierce")) add(out, parts::thump(rng, 300 * j, 200, 0.06f, 4000, 0.5f), 0.6f);
    return out;
}

Buf rumble(Pcg32& rng, float seconds, float cutoff) {
    Buf r = noise(rng, seconds);
    lowpass(r, cutoff);
    // The second pass steepens the slope from about 6 to about 12 dB an octave, which leaves
    // little hiss above the cutoff.
    lowpass(r, cutoff);
    // The envelope scales with the length: 15 percent rise, 25 percent held, 60 percent fall. A
    // 2.2 s collapse swells for 0.33 s and dies away over 1.32 s.
    env_ahr(r, seconds * 0.15f, seconds * 0.6f);
    return r;
}

// Kinds such as heal, buff, haste and drain draw nothing from rng, so the path seed does not
// change them. An unmatched kind gets the curse.
Buf cast(Pcg32& rng, std::string_view kind) {
    if (kind == "heal") return stinger({{72, 0, 1}, {76, 0.5f, 1}, {79, 1, 1}, {84, 1.5f, 2}}, 240, Wave::Sine, 0.3f);
    if (kind == "shield") {
        Buf s = osc({Wave::Sine, 330, 440, 2.76f, 1.5f, 2}, 1.0f);
        env_ahr(s, 0.3f, 0.5f);
        add(s, parts::ring(rng, 660, 0.8f, 0.5f), 0.4f);
        return s;
    }
    if (kind == "buff") return stinger({{67, 0, 1}, {71, 0.5f, 1}, {74, 1, 2}}, 220, Wave::Triangle, 0.5f);
    if (kind == "haste") {
        Buf out;
        // Each chirp lasts 90 ms and starts 70 ms after the one before, so neighbours overlap by
        // 20 ms. The pitches climb: the first runs from 600 to 1400, the fifth from 1400 to 2600,
        // starting at 0.28 s.
        for (int k = 0; k < 5; ++k) add(out, parts::chirp(600 + 200 * static_cast<float>(k), 1400 + 300 * static_cast<float>(k), 0.09f), 0.6f, samples_of(0.07f * static_cast<float>(k)));
        return out;
    }
    if (kind == "reveal") return parts::ring(rng, 880, 1.2f, 0.4f);
    if (kind == "fire") {
        Buf f = rumble(rng, 1.0f, 900);
        add(f, parts::crackle(rng, 1.0f, 60, 1500), 0.6f);
        add(f, parts::whoosh(rng, 300, 1500, 0.8f, 1.2f), 0.8f);
        return f;
    }
    if (kind == "smite") {
        Buf s = parts::ring(rng, 1320, 0.7f, 1.3f);
        add(s, parts::thump(rng, 90, 35, 0.7f, 500, 1.0f), 1.0f, samples_of(0.03f));
        return s;
    }
    if (kind == "quake") return rumble(rng, 1.5f, 140);
    if (kind == "volley") {
        Buf out;
        // Each arrow is a full launch call with its own detune, so the six differ in pitch as well
        // as in start time.
        for (int k = 0; k < 6; ++k) add(out, launch(rng, "arrow"), 0.5f, samples_of(rng.range(0.0f, 0.4f)));
        return out;
    }
    if (kind == "shout") {
        Buf v = parts::vowel(rng, 160, {0.9f, 1.2f, 1.15f, 1.0f}, 0.7f, 750, 1200, 0.3f);
        drive(v, 2.0f);
        return v;
    }
    if (kind == "summon") {
        Buf s = osc({Wave::Saw, 55, 110, 0, 0}, 1.2f);
        lowpass(s, 500);
        env_ahr(s, 0.6f, 0.5f);
        add(s, parts::whoosh(rng, 200, 2000, 1.2f, 1.5f), 0.5f);
        return s;
    }
    if (kind == "drain") {
        Buf s = osc({Wave::Sine, 700, 180, 1.5f, 2.5f, 0.5f}, 1.0f);
        env_ahr(s, 0.1f, 0.5f);
        return s;
    }
    // curse: a low dissonant pair
    Buf a = osc({Wave::Saw, 98, 92, 0, 0}, 1.1f), b = osc({Wave::Saw, 104, 97, 0, 0}, 1.1f);
    // The saws start 6 Hz apart (98 and 104) and end 5 Hz apart (92 and 97), a gap heard as a slow
    // beating. Mixing them first lets one filter and one envelope shape both.
    add(a, b, 1.0f);
    lowpass(a, 700);
    env_ahr(a, 0.2f, 0.6f);
    return a;
}

}  // namespace

// Prefix families are tried first, then mostly exact names, then the select_ and _click groups.
// The seed comes from the path and not from the name, so variants of one name can differ, and so
// can names that share a recipe, such as sword and melee_blade_armour.
Buf builtin_sound(const std::string& name, const std::string& path) {
    Pcg32 rng = Pcg32::for_path(path);
    std::string_view n = name;
    // Call it only after the matching starts_with, because substr throws when the prefix is longer
    // than the name. The result is a view into name and must not outlive it.
    auto after = [&](std::string_view prefix) { return n.substr(prefix.size()); };
    // melee and structure need the whole name, since they also read its suffix or material;
    // launch, impact, death and cast compare the bare kind.
    if (n.starts_with("melee_")) return melee(rng, n);
    if (n.starts_with("launch_")) return launch(rng, after("launch_"));
    if (n.starts_with("impact_")) return impact(rng, after("impact_"));
    if (n.starts_with("death_")) return death(rng, after("death_"));
    if (n.starts_with("struct_")) return structure(rng, n);
    if (n.starts_with("cast_")) return cast(rng, after("cast_"));
    if (n.starts_with("collapse_")) {
        Buf r = rumble(rng, 2.2f, 260);
        // Over the rumble lie one crash from the start and five blows scattered between 0.1 and
        // 1.4 s. Each structure call draws its own detune, so the blows are not copies. A name
        // that does not end in stone collapses as wood.
        add(r, death(rng, n.ends_with("stone") ? "stone" : "wood"), 0.8f);
        for (int k = 0; k < 5; ++k) add(r, structure(rng, n.ends_with("stone") ? "struct_stone" : "struct_wood"), 0.5f, samples_of(rng.range(0.1f, 1.4f)));
        return r;
    }
    if (n == "quake_rumble" || n == "quake") return rumble(rng, n == "quake" ? 2.5f : 1.6f, 120);
    if (n == "sword") return melee(rng, "melee_blade_armour");
    if (n == "hit") return impact(rng, "arrow");
    if (n == "arrow") return launch(rng, "arrow");
    if (n == "bolt") return launch(rng, "bolt");
    if (n == "siege") return launch(rng, "stone");
    if (n == "boom") return impact(rng, "stone");
    if (n == "crumble") return structure(rng, "struct_debris_stone");
    if (n == "fall") return parts::thump(rng, 100, 45, 0.35f, 700, 1.0f);
    if (n == "step") {
        Buf s = parts::thump(rng, rng.range(85, 110), 55, 0.08f, rng.range(900, 1400), 0.9f);
        return s;
    }
    if (n == "dragon_roar") {
        Buf v = parts::vowel(rng, 62, {0.8f, 1.0f, 1.25f, 1.15f, 0.9f}, 2.2f, 380, 900, 0.7f);
        drive(v, 3.0f);
        // Filtered after drive, because the distortion adds high harmonics that an earlier
        // low-pass could not remove.
        lowpass(v, 3000);
        return v;
    }
    if (n == "bird_call") {
        Buf out;
        // One base pitch serves all three chirps and only the upper end varies: a base of 3000 Hz
        // rises to between 3600 and 4500. Starts 110 ms apart with 70 ms chirps leave 40 ms gaps.
        float f = rng.range(2200, 3400);
        for (int k = 0; k < 3; ++k) add(out, parts::chirp(f, f * rng.range(1.2f, 1.5f), 0.07f), 0.7f, samples_of(0.11f * static_cast<float>(k)));
        return out;
    }
    if (n == "victory") return stinger({{60, 0, 1}, {64, 1, 1}, {67, 2, 1}, {72, 3, 3}, {76, 3, 3}}, 140, Wave::Saw, 0.0f);
    if (n == "defeat") return stinger({{67, 0, 1}, {63, 1, 1}, {60, 2, 1}, {55, 3, 3}, {51, 3, 3}}, 80, Wave::Triangle, 0.0f);
    if (n == "level_up") return stinger({{67, 0, 0.5f}, {71, 0.5f, 0.5f}, {74, 1, 0.5f}, {79, 1.5f, 2}}, 200, Wave::Sine, 0.8f);
    if (n == "conquest") return stinger({{62, 0, 0.5f}, {62, 0.5f, 0.5f}, {69, 1, 1}, {74, 2, 3}}, 150, Wave::Saw, 0.0f);
    if (n == "boss_slain") return stinger({{57, 0, 1}, {64, 1, 1}, {69, 2, 3}, {73, 2, 3}}, 120, Wave::Saw, 0.0f);
    if (n == "boss") return stinger({{45, 0, 2}, {46, 2, 2}, {45, 4, 3}}, 120, Wave::Saw, 0.0f);
    if (n == "xp_full") return stinger({{84, 0, 1}, {88, 0.5f, 1}, {91, 1, 2}}, 220, Wave::Sine, 1.2f);
    if (n == "alert_horn") {
        Buf h = osc({Wave::Saw, 146, 155, 0, 0}, 0.9f);
        lowpass(h, 1200);
        env_ahr(h, 0.08f, 0.3f);
        return h;
    }
    if (n == "alert_bell" || n == "gold") return parts::ring(rng, n == "gold" ? 1760.0f : 980.0f, n == "gold" ? 0.4f : 1.2f, 0.5f);
    if (n == "raise") {
        Buf s = osc({Wave::Sine, 110, 330, 1.5f, 3.0f, 0.3f}, 1.2f);
        env_ahr(s, 0.5f, 0.4f);
        return s;
    }
    if (n == "rage") {
        Buf v = parts::vowel(rng, 110, {0.9f, 1.3f, 1.1f}, 0.8f, 600, 1100, 0.4f);
        drive(v, 3.0f);
        return v;
    }
    if (n == "power_denied") {
        Buf b = osc({Wave::Square, 140, 130, 0, 0}, 0.25f);
        lowpass(b, 1500);
        // This envelope holds the buzz at full level for about 195 ms, where env_perc would let it
        // die away at once; the short ramps keep the ends from clicking.
        env_ahr(b, 0.005f, 0.05f);
        return b;
    }
    if (n == "repair_tap") {
        Buf t = parts::ring(rng, 1900, 0.15f, 0.8f);
        add(t, parts::thump(rng, 250, 150, 0.05f, 3000, 0.4f), 0.6f);
        return t;
    }
    // spell comes out the same as cast_buff, which draws nothing from rng, while power gets the
    // reveal ring with its own seed.
    if (n == "spell" || n == "power") return cast(rng, n == "spell" ? "buff" : "reveal");
    if (n == "portal") {
        Buf s = osc({Wave::Sine, 200, 800, 4.0f, 2.0f, 0.0f}, 1.0f);
        env_ahr(s, 0.3f, 0.4f);
        add(s, parts::whoosh(rng, 300, 3000, 1.0f, 2.0f), 0.4f);
        return s;
    }
    if (n == "shop") return stinger({{79, 0, 0.5f}, {84, 0.5f, 1}}, 240, Wave::Sine, 0.6f);
    if (n == "order_move") return click(700, 0.05f);
    if (n == "order_attack") return click(420, 0.07f);
    if (n.starts_with("select_")) {
        std::string_view k = after("select_");
        return click(k == "ballista" ? 520.0f : k == "tesla" ? 880.0f : 1320.0f, 0.08f);
    }
    if (n.ends_with("_click")) {
        // shop_click takes the fallback of 940 Hz, as would a new name ending in _click. Plain
        // "click" has no underscore and goes on to the last line.
        float f = n == "gate_click" ? 480.0f : n == "tower_click" ? 620.0f : n == "wonder_click" ? 520.0f : n == "pillar_click" ? 760.0f : 940.0f;
        return click(f, 0.06f);
    }
    return click(1000, 0.03f);  // "click" and anything new
}

}  // namespace art
