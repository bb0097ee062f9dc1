// The check that a record's field list misses none of its members, for the
// tests of every library whose records have one:
//
//   expect_covered(Swing{Target::unit(UnitId{7}), 12, 20});
//
// takes a value written by hand with every member away from its default and
// expects that
//   - the record has exactly as many members as its list has fields (a member
//     added and not listed fails here, whatever the standard library's
//     layout);
//   - every listed field is away from its default in the value, and moving
//     that one field into a default record changes the record (==) and its
//     encoding, and so any digest of it;
//   - the value survives the binary round trip whole.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"
#include "core/fields_text.h"

namespace fields_coverage {

// Stands in for any member in the brace-initialisation that counts them.
// Only ever named in unevaluated checks; defined all the same, because a
// compiler may want the conversion to a type of a file's own (one without
// linkage) defined where it is named.
struct AnyMember {
    template <class T>
    [[noreturn]] operator T() const {
        std::abort();
    }
};

template <class T, std::size_t... I>
constexpr bool braced_from(std::index_sequence<I...>) {
    return requires { T{((void)I, AnyMember{})...}; };
}

// The number of members of an aggregate: the most initialisers its braces
// take.
template <class T, std::size_t N = 0>
constexpr std::size_t member_count() {
    if constexpr (braced_from<T>(std::make_index_sequence<N + 1>{})) {
        return member_count<T, N + 1>();
    } else {
        return N;
    }
}

template <class T>
std::string encoded(const T& v) {
    core::bin::Writer w;
    core::bin::put(w, v);
    return std::move(w).take();
}

// `digest` is any further hash of the record that must see each field.
template <class T, class Digest>
void expect_covered(const T& filled, Digest&& digest) {
    const std::string_view record = core::fields::record_name<T>();
    SCOPED_TRACE(std::string(record));
    EXPECT_EQ(member_count<T>(), core::fields::count<T>) << "a member of " << record << " is not in its list";

    constexpr auto names = core::fields::names<T>();
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size())
        << record << " lists a field twice";

    const T blank{};
    const std::string blank_bytes = encoded(blank);
    const auto blank_digest = digest(blank);
    // Only the copy of one field depends on its place; the checks are one
    // function per record, not one per field, which keeps the test quick
    // to compile.
    const auto check = [&](const T& one, std::string_view field) {
        EXPECT_FALSE(one == blank) << record << "." << field << " is at its default in the filled value";
        EXPECT_FALSE(encoded(one) == blank_bytes) << record << "." << field << " is not encoded";
        EXPECT_FALSE(digest(one) == blank_digest) << record << "." << field << " is not digested";
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        T one;
        ((one = T{}, core::fields::at<I>(one.tie()) = core::fields::at<I>(filled.tie()), check(one, names[I])), ...);
    }(std::make_index_sequence<core::fields::count<T>>{});

    const std::string bytes = encoded(filled);
    core::bin::Reader r(bytes);
    const auto back = core::bin::get<T>(r);
    ASSERT_TRUE(back) << record << ": " << core::bin::message(back.error());
    EXPECT_TRUE(r.at_end()) << record << " leaves bytes unread";
    EXPECT_EQ(*back, filled) << "sent:     " << core::fields::dump(filled) << "\nreceived: "
                             << core::fields::dump(*back);
}

template <class T>
void expect_covered(const T& filled) {
    expect_covered(filled, [](const T& v) { return encoded(v); });
}

}  // namespace fields_coverage
