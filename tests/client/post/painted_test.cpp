// The painted light's rule: one attempt, and one line, per set of values.
#include <gtest/gtest.h>

#include "client/post/painted.h"
#include "engine/engine.h"
#include "logging/logging.h"

namespace {

using namespace client::post::painted;

TEST(PaintedLight, OneLinePerSetOfValues) {
    logging::Capture log;
    engine::App app;
    app.add_plugin(PaintedPlugin{});
    // Replaces the whole resource, even with equal numbers, so the rule must compare values and
    // not merely notice a write.
    auto set = [&](float f, float r) { *app.world().resource_mut<PaintedLight>() = PaintedLight{f, r}; };
    app.update();
    // Nothing has changed since the first update, so this one adds no line.
    app.update();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, logging::Level::info);
    EXPECT_EQ(log.records()[0].message,
              "painted light: the renderer's lighting cannot be reshaped; sun falloff 1 rim 0 not applied");
    set(2.2f, 0);
    app.update();
    set(2.2f, 0);
    // The same 2.2 and 0 were written again: still two records.
    app.update();
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_NE(log.records()[1].message.find("sun falloff 2.2 rim 0 "), std::string::npos);
    set(2.2f, 0.3f);
    app.update();
    EXPECT_EQ(log.records().size(), 3u);
    // The patch keeps the values of the last attempt.
    EXPECT_EQ(app.world().resource<Patch>(), (Patch{true, 2.2f, 0.3f}));
}

}  // namespace
