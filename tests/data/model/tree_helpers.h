// Builds document trees from JSON text in tests, so cases read like the
// documents a modder writes.
#pragma once

#include <string>

#include "data/tree/value.h"

namespace testing_support {

// Parses JSON text into a tree (integers as UInt/Int, other numbers as
// Float). Aborts the test binary on malformed input: test texts are ours.
data::tree::Value tree(const std::string& json);

}  // namespace testing_support

#include <gtest/gtest.h>

#include "data/model/codec.h"

namespace testing_support {

// Reads a T from JSON text and expects the given error message and path.
template <class T>
void expect_error(const std::string& json, const std::string& message, const std::string& path) {
    auto r = data::model::read<T>(tree(json));
    ASSERT_FALSE(r.has_value()) << "read succeeded: " << json;
    EXPECT_EQ(r.error().message, message) << json;
    EXPECT_EQ(r.error().path_text(), path) << json;
}

// Reads a T from JSON text, expecting success, and gives its compact JSON.
template <class T>
std::string round(const std::string& json) {
    auto r = data::model::read<T>(tree(json));
    EXPECT_TRUE(r.has_value()) << json << ": " << (r ? "" : r.error().path_text() + ": " + r.error().message);
    if (!r) return {};
    return data::model::write(*r);
}

}  // namespace testing_support
