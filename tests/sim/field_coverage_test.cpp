// The state digest against the state's field list: nothing the digest does
// not see. The records' own lists are checked in field_coverage_*_test.cpp,
// on the filled values of field_coverage_filled.h.
#include <gtest/gtest.h>

#include "core/fields_coverage.h"
#include "field_coverage_filled.h"
#include "sim/digest.h"

namespace {

using namespace field_filled;

// The state digest is over the same walk: each field of the state, moved
// alone into a fresh state, changes it.
TEST(FieldLists, TheStateDigestSeesEveryFieldOfTheState) {
    fields_coverage::expect_covered(full_state(), [](const sim::state::State& s) { return sim::digest::of(s); });
}

}  // namespace
