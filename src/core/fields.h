// One list of a record's fields, written once beside its members, from which
// every walk over the record is derived: the binary codec (core/fields_bin.h),
// the debug text (core/fields_text.h), digests and the other writers that go
// field by field.
//
//   struct Swing {
//       Target target;
//       std::uint64_t started = 0;
//       std::uint64_t strikes = 0;
//       VH_FIELDS(Swing, target, started, strikes)
//   };
//
//   core::fields::each(swing, [](std::string_view name, const auto& field) { ... });
//
// The list's order is the order of every walk, the wire order included, so it
// is part of any format built on it. A record whose members are not all in
// its list is a record whose walks lose data: the field-coverage tests set
// every member and check that the walks notice.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// Declares the record's name and its field list, in walk order. The name is
// checked against the record at the first walk.
#define VH_FIELDS(record, ...)                                                    \
    using fields_record = record;                                                 \
    static constexpr std::string_view fields_record_name() { return #record; }    \
    static constexpr std::string_view fields_names() { return #__VA_ARGS__; }     \
    auto tie() { return ::core::fields::Refs{__VA_ARGS__}; }                      \
    auto tie() const { return ::core::fields::Refs{__VA_ARGS__}; }

namespace core::fields {

// References to a record's fields in list order, what tie() gives. Not a
// std::tuple of references: each record's tie() is compiled in every file
// that includes the record, and a tuple of a few dozen references costs the
// compiler far more to deduce and construct than these slots do.
namespace ref_list {
template <std::size_t I, class T>
struct Slot {
    T& ref;
};
template <class Seq, class... T>
struct Slots;
template <std::size_t... I, class... T>
struct Slots<std::index_sequence<I...>, T...> : Slot<I, T>... {
    constexpr Slots(T&... refs) : Slot<I, T>{refs}... {}
};
}  // namespace ref_list

template <class... T>
struct Refs : ref_list::Slots<std::index_sequence_for<T...>, T...> {
    static constexpr std::size_t size = sizeof...(T);
    using ref_list::Slots<std::index_sequence_for<T...>, T...>::Slots;
};
template <class... T>
Refs(T&...) -> Refs<T...>;

// Field number I, as std::get gives a tuple's element.
template <std::size_t I, class T>
constexpr T& at(const ref_list::Slot<I, T>& slot) {
    return slot.ref;
}

// fn(field 0, field 1, ...), as std::apply does for a tuple.
template <class F, class... T>
constexpr decltype(auto) apply(F&& fn, const Refs<T...>& refs) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        return fn(at<I>(refs)...);
    }(std::index_sequence_for<T...>{});
}

// A record with a field list.
template <class T>
concept Listed = requires(T& t, const T& c) {
    typename T::fields_record;
    t.tie();
    c.tie();
};

template <Listed T>
inline constexpr std::size_t count = decltype(std::declval<const T&>().tie())::size;

// The record's fields as references in list order, for the walks to go through.
template <class R>
    requires Listed<std::remove_cvref_t<R>>
auto tie(R& v) {
    static_assert(std::is_same_v<typename std::remove_cvref_t<R>::fields_record, std::remove_cvref_t<R>>,
                  "VH_FIELDS names another record");
    return v.tie();
}

// The record's own name, as written in its list.
template <Listed T>
constexpr std::string_view record_name() {
    return T::fields_record_name();
}

// The field names in list order, split from the list's text.
template <Listed T>
constexpr std::array<std::string_view, count<T>> names() {
    std::array<std::string_view, count<T>> out{};
    std::string_view rest = T::fields_names();
    for (std::size_t i = 0; i < out.size(); ++i) {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
        const std::size_t end = rest.find_first_of(", ");
        out[i] = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return out;
}

// Calls f(name, field) for each field in list order; the fields are
// references into `v`, const when `v` is.
template <class R, class F>
    requires Listed<std::remove_cvref_t<R>>
void each(R&& v, F&& f) {
    using T = std::remove_cvref_t<R>;
    [[maybe_unused]] static constexpr auto field_names = names<T>();
    fields::apply(
        [&](auto&... field) {
            [[maybe_unused]] std::size_t i = 0;
            (f(field_names[i++], field), ...);
        },
        tie(v));
}

}  // namespace core::fields
