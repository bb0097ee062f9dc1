// Small pieces shared by the engine tests: a trace resource that systems
// append to, and numbered systems that write to it.
#pragma once

#include "engine/engine.h"

#include <string>
#include <vector>

namespace engine_test {

struct Trace {
    std::vector<std::string> lines;
};

// Appends "s<N>" to the trace.
template <int N>
void step(engine::ResMut<Trace> trace) {
    trace->lines.push_back("s" + std::to_string(N));
}

inline std::vector<std::string> take(engine::App& app) {
    return std::exchange(app.world().resource_mut<Trace>()->lines, {});
}

enum class Screen { Menu, Connecting, InGame, Results };

}  // namespace engine_test
