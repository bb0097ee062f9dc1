// Typed reading of a parsed JSON value with one set of error texts, shared by
// every strict reader of outside JSON (the lobby's messages, the player's
// profile, the reference unit table):
//
//   missing field `{}`                 a required key is absent
//   duplicate field `{}`               a known key is given twice
//   unknown variant `{}`, expected {}  a kind name that is none of the list
//   invalid type: {}, expected {}      a value of another JSON type
//   invalid value: {}, expected {}     the right type, out of range
//
// each followed by " at line {} column {}". Found values are quoted short,
// so that an error text never carries a long piece of someone else's text.
//
//   auto f = json::Fields::of(v, {"seat", "name"}, "a seat");
//   if (!f) return core::unexpected(f.error());
//   auto seat = f->required("seat", json::as_u8);
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/json/value.h"

namespace data::json {

// A value as error texts describe it: "null", "boolean `true`", "integer
// `256`", "floating point `1.5`", "string \"abc\"", "array", "object".
std::string found(const Value& v);

ReadError invalid_type(const Value& v, std::string_view expected);
ReadError invalid_value(const Value& v, std::string_view expected);
ReadError invalid_value(std::string_view what, Pos pos, std::string_view expected);
ReadError missing_field(std::string_view key, Pos pos);
ReadError duplicate_field(std::string_view key, Pos pos);
// `v` is the string that names no variant; `variants` in their declared order.
ReadError unknown_variant(const Value& v, std::span<const std::string_view> variants);

// Integers: digits only (no sign, fraction or exponent), read exactly, never
// through a double.
Read<std::uint8_t> as_u8(const Value& v);
Read<std::uint32_t> as_u32(const Value& v);
Read<std::uint64_t> as_u64(const Value& v);
// Any number, rounded to the nearest float; beyond the float range it
// becomes an infinity (or a zero when too small), never undefined.
Read<float> as_f32(const Value& v);
// The same, but beyond the float range is an error ("invalid value: floating
// point `1e39`, expected f32"): a setting that would read back as infinity.
Read<float> as_finite_f32(const Value& v);
// Any number as the nearest double ("a number"); beyond the double range is
// "number out of range".
Read<double> as_f64(const Value& v);
Read<bool> as_bool(const Value& v);
Read<std::string> as_string(const Value& v);

// `r` moved into `out`, or its error: for readers of records, whose fields
// report their faults as an optional error.
template <class T, class U>
std::optional<ReadError> assign(T& out, Read<U> r) {
    if (!r) return std::move(r.error());
    out = std::move(*r);
    return std::nullopt;
}

// An array whose every element reads with `one`.
template <class F>
auto as_list(const Value& v, F one) -> Read<std::vector<typename std::invoke_result_t<F, const Value&>::value_type>> {
    using T = typename std::invoke_result_t<F, const Value&>::value_type;
    if (v.kind != Value::Kind::array) return core::unexpected(invalid_type(v, "an array"));
    std::vector<T> out;
    out.reserve(v.items.size());  // the elements are already there, so this is bounded by the text
    for (const Value& item : v.items) {
        auto r = one(item);
        if (!r) return core::unexpected(std::move(r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}

// An object of any keys ("a map") whose every value reads with `one`; of a
// key given twice the last value stays.
template <class F>
auto as_map(const Value& v, F one)
    -> Read<std::map<std::string, typename std::invoke_result_t<F, const Value&>::value_type>> {
    using T = typename std::invoke_result_t<F, const Value&>::value_type;
    if (v.kind != Value::Kind::object) return core::unexpected(invalid_type(v, "a map"));
    std::map<std::string, T> out;
    for (std::size_t i = 0; i < v.keys.size(); ++i) {
        auto r = one(v.items[i]);
        if (!r) return core::unexpected(std::move(r.error()));
        out.insert_or_assign(v.keys[i], std::move(*r));
    }
    return out;
}

// One key of a record, in the record's declared order.
struct Key {
    std::string_view name;
    bool required;
};

// A record: an object of its keys in any order, unknown ones skipped, or,
// with `arrays`, also an array of its values in declared order that may leave
// off trailing optional ones. `field(i, value)` reads the value of key number
// i, in the order of the text; the first fault is returned. Besides the
// value's own errors: "invalid type: {}, expected {expected}", "duplicate
// field `{}`", "missing field `{}`" (at the closing brace), "invalid length
// {n}, expected {expected} with {k} elements" and "invalid length {n},
// expected fewer elements in array" (at the closing bracket).
using FieldReader = std::function<std::optional<ReadError>(std::size_t, const Value&)>;
std::optional<ReadError> read_record(const Value& v, std::span<const Key> keys, std::string_view expected, bool arrays,
                                     const FieldReader& field);

// The members of one object whose keys a record knows. Keys it does not know
// are ignored, also when given twice; a known key given twice is an error.
class Fields {
public:
    // Fails unless `v` is an object (invalid type, expected `expected`), and
    // at the second of any known key given twice.
    static Read<Fields> of(const Value& v, std::span<const std::string_view> known, std::string_view expected);
    static Read<Fields> of(const Value& v, std::initializer_list<std::string_view> known, std::string_view expected) {
        return of(v, std::span<const std::string_view>(known.begin(), known.size()), expected);
    }

    // The value of `key`, or null when the object has none.
    const Value* get(std::string_view key) const;

    // A key that must be there, read with `read`.
    template <class F>
    auto required(std::string_view key, F read) const -> std::invoke_result_t<F, const Value&> {
        const Value* v = get(key);
        if (!v) return core::unexpected(missing_field(key, object_->end));
        return read(*v);
    }

    // A key that may be missing or null, both reading as none.
    template <class F>
    auto optional(std::string_view key, F read) const
        -> Read<std::optional<typename std::invoke_result_t<F, const Value&>::value_type>> {
        using T = typename std::invoke_result_t<F, const Value&>::value_type;
        const Value* v = get(key);
        if (!v || v->kind == Value::Kind::null) return std::optional<T>{};
        auto r = read(*v);
        if (!r) return core::unexpected(std::move(r.error()));
        return std::optional<T>(std::move(*r));
    }

private:
    const Value* object_ = nullptr;
};

}  // namespace data::json
