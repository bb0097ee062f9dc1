// The premultiplied blending of the standard material is a compiled variant
// of its own: neither straight alpha (which multiplies the colour by its
// alpha first) nor a pure add, on both faces and both shadings.
#include "render/material.h"

#include <gtest/gtest.h>

namespace {

TEST(StandardPremultiplied, IsAVariantOfItsOwnForEveryShadingAndCulling) {
    for (bool unlit : {false, true}) {
        for (render::Culling culling : {render::Culling::back, render::Culling::none}) {
            render::StandardMaterial m;
            m.unlit = unlit;
            m.culling = culling;
            m.alpha_mode = render::AlphaMode::premultiplied;
            const auto premultiplied = m.source().package;
            m.alpha_mode = render::AlphaMode::blend;
            const auto blend = m.source().package;
            m.alpha_mode = render::AlphaMode::premultiplied_additive;
            const auto add = m.source().package;
            EXPECT_FALSE(premultiplied.empty());
            EXPECT_NE(premultiplied.data(), blend.data());
            EXPECT_NE(premultiplied.data(), add.data());
            // The same blending on the other face is another variant too.
            m.alpha_mode = render::AlphaMode::premultiplied;
            m.culling = culling == render::Culling::back ? render::Culling::none : render::Culling::back;
            EXPECT_NE(m.source().package.data(), premultiplied.data());
        }
    }
}

}  // namespace
