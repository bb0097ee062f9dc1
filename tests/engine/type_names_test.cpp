// System and type names read the same whichever compiler built the program:
// the compilers spell a template argument differently, and errors, logs and
// ordering constraints name systems by these texts.
#include "engine/type_info.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace engine_test {
namespace {

using engine::detail::readable_name;
using engine::detail::with_template_arguments;

TEST(TypeNames, BothCompilersSpellingsGiveOneName) {
    const struct {
        std::string_view compiler_text;
        std::string name;
    } cases[] = {
        {"ns::f", "ns::f"},
        {"&ns::f", "ns::f"},
        {"ns::{anonymous}::f", "ns::{anonymous}::f"},
        {"&ns::(anonymous namespace)::f", "ns::{anonymous}::f"},
        {"a::(anonymous namespace)::b::(anonymous namespace)::T", "a::{anonymous}::b::{anonymous}::T"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readable_name(c.compiler_text), c.name) << c.compiler_text;
}

TEST(TypeNames, ATemplatesArgumentsComeFromTheTextWhereTheCompilerLeavesThemOut) {
    const struct {
        std::string name;
        std::string_view written;
        std::string expected;
    } cases[] = {
        {"ns::step", "step<2>", "ns::step<2>"},          // clang's name
        {"ns::step<2>", "step<2>", "ns::step<2>"},       // GCC's name, kept
        {"ns::step<ns::A>", "step<A>", "ns::step<ns::A>"},  // GCC's qualified arguments win
        {"ns::f", "ns::f", "ns::f"},
        {"ns::f", "", "ns::f"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_template_arguments(c.name, c.written), c.expected) << c.written;
}

}  // namespace
}  // namespace engine_test
