// The looks over the standard material compile only the variants their
// bases can have; every such base must get a variant of its own, not a
// stand-in, or it would draw with the wrong blending or culling.
#include "client/battle/gear/gear.h"
#include "client/battle/recolour/recolour.h"
#include "client/battle/wear/wear.h"
#include "client/island/shroud/shroud.h"
#include "render/variants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using render::AlphaMode;
using render::Culling;

struct Base {
    std::string what;
    render::StandardMaterial m;
};

Base make(bool unlit, AlphaMode a, Culling c, bool double_sided = false) {
    render::StandardMaterial m;
    m.unlit = unlit;
    m.alpha_mode = a;
    m.culling = c;
    m.double_sided = double_sided;
    return {std::to_string(unlit) + "/" + std::to_string(static_cast<int>(a)) + "/" + std::to_string(static_cast<int>(c)) +
                (double_sided ? "/double" : ""),
            m};
}

// What the glTF reader makes (either shading; opaque, masked or blended;
// one face or both) and the see-through copies, which blend.
std::vector<Base> model_bases() {
    std::vector<Base> out;
    for (bool unlit : {false, true})
        for (AlphaMode a : {AlphaMode::opaque, AlphaMode::mask, AlphaMode::blend})
            for (Culling c : {Culling::back, Culling::none}) out.push_back(make(unlit, a, c));
    return out;
}

// Dyed and weathered entities also hold asset-pack props (their additive
// parts are unlit premultiplied), cloth hung on both faces, and the
// see-through copies of all of them.
std::vector<Base> structure_bases() {
    std::vector<Base> out = model_bases();
    for (bool unlit : {false, true})
        for (AlphaMode a : {AlphaMode::opaque, AlphaMode::blend, AlphaMode::premultiplied})
            for (Culling c : {Culling::back, Culling::none}) {
                out.push_back(make(unlit, a, c, true));
                if (a == AlphaMode::premultiplied) out.push_back(make(unlit, a, c));
            }
    return out;
}

template <class Look>
void expect_own_variants(const char* look, const std::vector<Base>& bases) {
    // Distinct bases (by shading, blending and faces) must give distinct packages.
    std::set<std::string> keys;
    std::set<const std::uint8_t*> packages;
    for (const Base& b : bases) {
        const auto key = std::to_string(b.m.unlit) + std::to_string(static_cast<int>(b.m.alpha_mode)) +
                         std::to_string(static_cast<int>(render::faces_of(b.m)));
        if (!keys.insert(key).second) continue;
        const auto package = Look{}.source(b.m).package;
        ASSERT_FALSE(package.empty()) << look << " " << b.what;
        EXPECT_TRUE(packages.insert(package.data()).second) << look << " " << b.what << " shares a stand-in";
    }
}

TEST(LookVariants, EveryBaseALookCanMeetHasItsOwnCompiledVariant) {
    expect_own_variants<client::battle::recolour::RecolourLayers>("recolour", structure_bases());
    expect_own_variants<client::battle::wear::WearLayers>("wear", structure_bases());
    expect_own_variants<client::battle::gear::GearLayers>("gear", model_bases());
    expect_own_variants<client::island::shroud::WardLook>(
        "ward", {make(true, AlphaMode::blend, Culling::none, true), make(true, AlphaMode::premultiplied_additive, Culling::none, true)});
}

TEST(LookVariants, TheWardShellsKeepTheirBlending) {
    // A base the ward never draws stands in with the nearer shell's variant.
    const auto veil = client::island::shroud::WardLook{}.source(make(true, AlphaMode::blend, Culling::none, true).m);
    const auto lattice =
        client::island::shroud::WardLook{}.source(make(true, AlphaMode::premultiplied_additive, Culling::none, true).m);
    EXPECT_EQ(client::island::shroud::WardLook{}.source(make(false, AlphaMode::opaque, Culling::back).m).package.data(),
              veil.package.data());
    EXPECT_EQ(client::island::shroud::WardLook{}.source(make(false, AlphaMode::premultiplied_additive, Culling::back).m).package.data(),
              lattice.package.data());
}

}  // namespace
