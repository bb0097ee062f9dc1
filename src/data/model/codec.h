// The record rules shared by every game-data type: how a value is read from
// the document tree (with the path of the offending value on failure) and
// written as compact JSON, whose bytes the data fingerprint hashes.
//
// A record declares its fields once, beside its definition, and the same table
// drives the reader and the writer:
//
//   struct Cost { float food = 0, wood = 0, gold = 0, favor = 0; };
//   template <> struct Schema<Cost> {
//       static constexpr std::string_view name = "Cost";
//       static constexpr auto fields = FieldList{
//           def("food", &Cost::food), def("wood", &Cost::wood),
//           def("gold", &Cost::gold), def("favor", &Cost::favor)};
//   };
//   core::Result<Cost, ReadError> c = read<Cost>(tree);
//   std::string json = write(*c);
//
// Defaulted fields take the value of the member in a default-constructed
// record, so a record's member initialisers are its defaults.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/result.h"
#include "data/model/read_error.h"
#include "data/tree/value.h"

namespace data::model {

// ---------------------------------------------------------------------------
// Declaring records and enums

enum class Need : std::uint8_t {
    Required,     // a missing key is an error
    Default,      // a missing key takes the member's default; always written
    OmitDefault,  // as Default, and left out of the written form when at its default (none, false, ...)
};

template <class R, class M>
struct Field {
    std::string_view key;
    M R::*member;
    Need need;
};

// The field table of a record: a plain list of Fields, one slot per field.
// Not a std::tuple: deducing and constructing a tuple of a dozen field types
// costs the compiler several seconds over the whole game data, paid by every
// file that includes a record header; these slots cost a fraction of that.
namespace field_list {
template <std::size_t I, class F>
struct Slot {
    F field;
};
template <class Seq, class... F>
struct Slots;
template <std::size_t... I, class... F>
struct Slots<std::index_sequence<I...>, F...> : Slot<I, F>... {
    constexpr Slots(F... f) : Slot<I, F>{f}... {}
};
}  // namespace field_list

template <class... F>
struct FieldList : field_list::Slots<std::index_sequence_for<F...>, F...> {
    static constexpr std::size_t size = sizeof...(F);
    using field_list::Slots<std::index_sequence_for<F...>, F...>::Slots;
};
template <class... F>
FieldList(F...) -> FieldList<F...>;

// Field number I of a list.
template <std::size_t I, class F>
constexpr const F& field_at(const field_list::Slot<I, F>& slot) {
    return slot.field;
}

// fn(field 0, field 1, ...), as std::apply does for a tuple.
template <class Fn, class... F>
constexpr decltype(auto) apply_fields(Fn&& fn, const FieldList<F...>& list) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        return fn(field_at<I>(list)...);
    }(std::index_sequence_for<F...>{});
}

template <class R, class M>
constexpr Field<R, M> req(std::string_view key, M R::*member) {
    return {key, member, Need::Required};
}
template <class R, class M>
constexpr Field<R, M> def(std::string_view key, M R::*member) {
    return {key, member, Need::Default};
}
template <class R, class M>
constexpr Field<R, M> omit(std::string_view key, M R::*member) {
    return {key, member, Need::OmitDefault};
}

// Specialised per record: `name` (as in "struct Name") and `fields`, a
// FieldList of Field in declared order. A struct variant's body also has `tag`, its
// text form.
template <class R>
struct Schema;

// Specialised per unit-only enum: `names`, the text forms in declared order
// (the enum's values are 0, 1, ... in that order).
template <class E>
struct EnumInfo;

template <class R>
concept Record = requires { Schema<R>::fields; Schema<R>::name; };

template <class E>
concept UnitEnum = std::is_enum_v<E> && requires { EnumInfo<E>::names; };

template <UnitEnum E>
constexpr std::string_view text(E e) {
    return EnumInfo<E>::names[static_cast<std::size_t>(e)];
}

template <UnitEnum E>
constexpr std::optional<E> parse_enum(std::string_view s) {
    const auto& names = EnumInfo<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Reading and writing support

namespace codec {

// The path-tracking reader state. Readers return false on failure after
// recording the first error; nothing after the first error is read.
class Reader {
public:
    Path path;
    std::optional<ReadError> error;

    bool fail(std::string message) {
        error = ReadError{std::move(message), path};
        return false;
    }
    template <class F>
    bool under(Segment s, F&& read) {
        path.push_back(std::move(s));
        bool ok = read();
        path.pop_back();
        return ok;
    }
};

// The found value in the wording of read errors: "integer `-1`", "map", ...
std::string found(const tree::Value& v);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`"
std::string one_of(const std::string_view* names, std::size_t count);
template <std::size_t N>
std::string one_of(const std::array<std::string_view, N>& names) {
    return one_of(names.data(), N);
}

bool invalid_type(Reader& r, const tree::Value& v, std::string_view expected);
bool unknown_variant(Reader& r, std::string_view text, const std::string_view* names, std::size_t count);
bool invalid_length(Reader& r, std::uint64_t length, std::string_view expected);

// Compact JSON text of a text value (escapes as the fingerprint fixes them).
void append_text(std::string& out, std::string_view s);
void append_f32(std::string& out, float v);
void append_uint(std::string& out, std::uint64_t v);

bool read_f32(Reader& r, const tree::Value& v, float& out);
bool read_uint(Reader& r, const tree::Value& v, std::uint64_t max, std::string_view width, std::uint64_t& out);

// The u32 key of a map keyed by whole numbers; fails with the key errors.
bool read_u32_key(Reader& r, const std::string& key, std::uint32_t& out);

template <class T>
constexpr std::string_view width_name() {
    if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
    else return "u64";
}

}  // namespace codec

template <class T>
struct Codec;

// ---- scalars ----

template <>
struct Codec<float> {
    static std::string expected() { return "f32"; }
    static bool read(codec::Reader& r, const tree::Value& v, float& out) { return codec::read_f32(r, v, out); }
    static void write(std::string& out, float v) { codec::append_f32(out, v); }
};

template <class T>
    requires(std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
    static std::string expected() { return std::string(codec::width_name<T>()); }
    static bool read(codec::Reader& r, const tree::Value& v, T& out) {
        std::uint64_t u = 0;
        if (!codec::read_uint(r, v, std::numeric_limits<T>::max(), codec::width_name<T>(), u)) return false;
        out = static_cast<T>(u);
        return true;
    }
    static void write(std::string& out, T v) { codec::append_uint(out, v); }
};

template <>
struct Codec<bool> {
    static std::string expected() { return "a boolean"; }
    static bool read(codec::Reader& r, const tree::Value& v, bool& out) {
        if (v.kind() != tree::Kind::Bool) return codec::invalid_type(r, v, expected());
        out = v.as_bool();
        return true;
    }
    static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <>
struct Codec<std::string> {
    static std::string expected() { return "a string"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::string& out) {
        if (!v.is_text()) return codec::invalid_type(r, v, expected());
        out = v.as_text();
        return true;
    }
    static void write(std::string& out, const std::string& v) { codec::append_text(out, v); }
};

// ---- containers ----

template <class T>
struct Codec<std::optional<T>> {
    static std::string expected() { return Codec<T>::expected(); }
    static bool read(codec::Reader& r, const tree::Value& v, std::optional<T>& out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        T t{};
        if (!Codec<T>::read(r, v, t)) return false;
        out = std::move(t);
        return true;
    }
    static void write(std::string& out, const std::optional<T>& v) {
        if (v) Codec<T>::write(out, *v);
        else out += "null";
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string expected() { return "a sequence"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::vector<T>& out) {
        if (!v.is_array()) return codec::invalid_type(r, v, expected());
        const auto& a = v.as_array();
        out.clear();
        out.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            T t{};
            if (!r.under(Segment::at(i), [&] { return Codec<T>::read(r, a[i], t); })) return false;
            out.push_back(std::move(t));
        }
        return true;
    }
    static void write(std::string& out, const std::vector<T>& v) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            Codec<T>::write(out, v[i]);
        }
        out += ']';
    }
};

template <class T>
struct Codec<std::array<T, 2>> {
    static std::string expected() { return "an array of length 2"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::array<T, 2>& out) {
        if (!v.is_array()) return codec::invalid_type(r, v, expected());
        const auto& a = v.as_array();
        for (std::size_t i = 0; i < 2; ++i) {
            if (i >= a.size()) return codec::invalid_length(r, a.size(), expected());
            if (!r.under(Segment::at(i), [&] { return Codec<T>::read(r, a[i], out[i]); })) return false;
        }
        if (a.size() > 2) return codec::invalid_length(r, a.size(), "fewer elements in array");
        return true;
    }
    static void write(std::string& out, const std::array<T, 2>& v) {
        out += '[';
        Codec<T>::write(out, v[0]);
        out += ',';
        Codec<T>::write(out, v[1]);
        out += ']';
    }
};

// Names are compared by bytes, which is also the written order.
template <class T>
struct Codec<std::map<std::string, T>> {
    static std::string expected() { return "a map"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::map<std::string, T>& out) {
        if (!v.is_table()) return codec::invalid_type(r, v, expected());
        out.clear();
        for (const auto& [key, val] : v.as_table()) {
            T t{};
            if (!r.under(Segment::named(key), [&] { return Codec<T>::read(r, val, t); })) return false;
            out.emplace_hint(out.end(), key, std::move(t));
        }
        return true;
    }
    static void write(std::string& out, const std::map<std::string, T>& v) {
        out += '{';
        bool first = true;
        for (const auto& [key, val] : v) {
            if (!first) out += ',';
            first = false;
            codec::append_text(out, key);
            out += ':';
            Codec<T>::write(out, val);
        }
        out += '}';
    }
};

// Whole-number keys: decimal texts in the document, written in numeric order.
template <class T>
struct Codec<std::map<std::uint32_t, T>> {
    static std::string expected() { return "a map"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::map<std::uint32_t, T>& out) {
        if (!v.is_table()) return codec::invalid_type(r, v, expected());
        out.clear();
        for (const auto& [key, val] : v.as_table()) {
            std::uint32_t k = 0;
            if (!r.under(Segment::unnamed(), [&] { return codec::read_u32_key(r, key, k); })) return false;
            T t{};
            if (!r.under(Segment::named(std::to_string(k)), [&] { return Codec<T>::read(r, val, t); }))
                return false;
            out.insert_or_assign(k, std::move(t));
        }
        return true;
    }
    static void write(std::string& out, const std::map<std::uint32_t, T>& v) {
        out += '{';
        bool first = true;
        for (const auto& [key, val] : v) {
            if (!first) out += ',';
            first = false;
            out += '"';
            codec::append_uint(out, key);
            out += "\":";
            Codec<T>::write(out, val);
        }
        out += '}';
    }
};

// Enum keys: the text forms in the document, written in the enum's declared
// order (the order of std::map over the enum's values). Entries have no name
// in the path.
template <UnitEnum E, class T>
struct Codec<std::map<E, T>> {
    static std::string expected() { return "a map"; }
    static bool read(codec::Reader& r, const tree::Value& v, std::map<E, T>& out) {
        if (!v.is_table()) return codec::invalid_type(r, v, expected());
        out.clear();
        for (const auto& [key, val] : v.as_table()) {
            auto k = parse_enum<E>(key);
            bool ok = r.under(Segment::unnamed(), [&] {
                if (!k) {
                    const auto& names = EnumInfo<E>::names;
                    return codec::unknown_variant(r, key, names.data(), names.size());
                }
                T t{};
                if (!Codec<T>::read(r, val, t)) return false;
                out.insert_or_assign(*k, std::move(t));
                return true;
            });
            if (!ok) return false;
        }
        return true;
    }
    static void write(std::string& out, const std::map<E, T>& v) {
        out += '{';
        bool first = true;
        for (const auto& [key, val] : v) {
            if (!first) out += ',';
            first = false;
            codec::append_text(out, text(key));
            out += ':';
            Codec<T>::write(out, val);
        }
        out += '}';
    }
};

// ---- unit-only enums ----

template <UnitEnum E>
struct Codec<E> {
    static std::string expected() { return "string or map"; }
    static bool read(codec::Reader& r, const tree::Value& v, E& out) {
        const auto& names = EnumInfo<E>::names;
        if (v.is_text()) {
            auto e = parse_enum<E>(v.as_text());
            if (!e) return codec::unknown_variant(r, v.as_text(), names.data(), names.size());
            out = *e;
            return true;
        }
        if (v.is_table()) {
            const auto& t = v.as_table();
            if (t.size() != 1) return r.fail("invalid value: map, expected map with a single key");
            const auto& [key, body] = *t.begin();
            auto e = parse_enum<E>(key);
            if (!e) return codec::unknown_variant(r, key, names.data(), names.size());
            if (!body.is_null()) return codec::invalid_type(r, body, "unit variant");
            out = *e;
            return true;
        }
        return codec::invalid_type(r, v, expected());
    }
    static void write(std::string& out, E v) { codec::append_text(out, text(v)); }
};

// ---- records ----

namespace codec {

template <Record R>
constexpr std::size_t field_count() {
    return std::decay_t<decltype(Schema<R>::fields)>::size;
}

template <Record R>
constexpr auto field_keys() {
    return apply_fields([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; },
                        Schema<R>::fields);
}

template <Record R>
std::string record_text() {
    return "struct " + std::string(Schema<R>::name);
}

// Reads field number `index` of R from `v` into `out`.
template <Record R>
bool read_field(Reader& r, std::size_t index, const tree::Value& v, R& out) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        bool ok = false;
        ((I == index ? (ok = [&] {
             const auto& f = field_at<I>(Schema<R>::fields);
             using M = std::remove_cvref_t<decltype(out.*(f.member))>;
             return Codec<M>::read(r, v, out.*(f.member));
         }())
                     : false),
         ...);
        return ok;
    }(std::make_index_sequence<field_count<R>()>{});
}

template <Record R>
constexpr Need need_of(std::size_t index) {
    return apply_fields([&](const auto&... f) { return std::array<Need, sizeof...(f)>{f.need...}; },
                        Schema<R>::fields)[index];
}

template <Record R>
bool read_table(Reader& r, const tree::Table& t, R& out) {
    constexpr std::size_t n = field_count<R>();
    constexpr auto keys = field_keys<R>();
    std::array<bool, n> seen{};
    for (const auto& [key, val] : t) {
        std::size_t index = n;
        for (std::size_t i = 0; i < n; ++i)
            if (keys[i] == key) {
                index = i;
                break;
            }
        if (index == n) {
            return r.under(Segment::named(key), [&] {
                if constexpr (n == 0) return r.fail("unknown field `" + key + "`, there are no fields");
                else return r.fail("unknown field `" + key + "`, expected " + one_of(keys));
            });
        }
        if (seen[index]) return r.fail("duplicate field `" + key + "`");
        seen[index] = true;
        if (!r.under(Segment::named(key), [&] { return read_field(r, index, val, out); })) return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!seen[i] && need_of<R>(i) == Need::Required)
            return r.fail("missing field `" + std::string(keys[i]) + "`");
    return true;
}

template <Record R>
bool read_array(Reader& r, const tree::Array& a, R& out) {
    constexpr std::size_t n = field_count<R>();
    for (std::size_t i = 0; i < n; ++i) {
        if (i < a.size()) {
            if (!r.under(Segment::at(i), [&] { return read_field(r, i, a[i], out); })) return false;
        } else if (need_of<R>(i) == Need::Required) {
            return invalid_length(r, i,
                                  record_text<R>() + " with " + std::to_string(n) + (n == 1 ? " element" : " elements"));
        }
    }
    if (a.size() > n) return invalid_length(r, a.size(), "fewer elements in array");
    return true;
}

template <Record R>
void write_record(std::string& out, const R& v) {
    out += '{';
    bool first = true;
    apply_fields(
        [&](const auto&... f) {
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(v.*(f.member))>;
                    const M& m = v.*(f.member);
                    if (f.need == Need::OmitDefault) {
                        static const R defaults{};
                        if (m == defaults.*(f.member)) return;
                    }
                    if (!first) out += ',';
                    first = false;
                    append_text(out, f.key);
                    out += ':';
                    Codec<M>::write(out, m);
                }(),
                ...);
        },
        Schema<R>::fields);
    out += '}';
}

}  // namespace codec

// The generic reader and writer of a record.
template <Record R>
struct RecordCodec {
    static std::string expected() { return codec::record_text<R>(); }
    static bool read(codec::Reader& r, const tree::Value& v, R& out) {
        if (v.is_table()) return codec::read_table(r, v.as_table(), out);
        if (v.is_array()) return codec::read_array(r, v.as_array(), out);
        return codec::invalid_type(r, v, expected());
    }
    static void write(std::string& out, const R& v) { codec::write_record(out, v); }
};

template <Record R>
struct Codec<R> : RecordCodec<R> {};

// The record templates are heavy to compile. A section's top-level records
// are therefore compiled once, in their module's .cpp: the header declares
// the record's codec with VARNHOLT_CODEC_DECLARE (at namespace data::model,
// right after its Schema) and the .cpp defines it with VARNHOLT_CODEC_DEFINE.
#define VARNHOLT_CODEC_DECLARE(T)                                               \
    template <>                                                                 \
    struct Codec<T> {                                                           \
        static std::string expected();                                          \
        static bool read(codec::Reader& r, const tree::Value& v, T& out);       \
        static void write(std::string& out, const T& v);                        \
    }
#define VARNHOLT_CODEC_DEFINE(T)                                                \
    std::string Codec<T>::expected() { return RecordCodec<T>::expected(); }     \
    bool Codec<T>::read(codec::Reader& r, const tree::Value& v, T& out) {       \
        return RecordCodec<T>::read(r, v, out);                                 \
    }                                                                           \
    void Codec<T>::write(std::string& out, const T& v) { RecordCodec<T>::write(out, v); }

// ---- struct variants ----
//
// Each alternative is a record whose Schema also has `tag`, its text form;
// the alternatives' order is the enum's declared order.

template <Record... A>
struct Codec<std::variant<A...>> {
    static constexpr std::array<std::string_view, sizeof...(A)> tags{Schema<A>::tag...};
    static std::string expected() { return "string or map"; }

    static bool read(codec::Reader& r, const tree::Value& v, std::variant<A...>& out) {
        if (v.is_text()) {
            if (!index_of(v.as_text())) return codec::unknown_variant(r, v.as_text(), tags.data(), tags.size());
            return r.fail("invalid type: unit variant, expected struct variant");
        }
        if (!v.is_table()) return codec::invalid_type(r, v, expected());
        const auto& t = v.as_table();
        if (t.size() != 1) return r.fail("invalid value: map, expected map with a single key");
        const auto& [key, body] = *t.begin();
        auto index = index_of(key);
        if (!index) return codec::unknown_variant(r, key, tags.data(), tags.size());
        return r.under(Segment::named(key), [&] {
            if (!body.is_table()) return codec::invalid_type(r, body, "struct variant");
            return read_body(r, *index, body.as_table(), out);
        });
    }

    static void write(std::string& out, const std::variant<A...>& v) {
        std::visit(
            [&](const auto& alt) {
                using Alt = std::remove_cvref_t<decltype(alt)>;
                out += '{';
                codec::append_text(out, Schema<Alt>::tag);
                out += ':';
                codec::write_record(out, alt);
                out += '}';
            },
            v);
    }

private:
    static std::optional<std::size_t> index_of(std::string_view s) {
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (tags[i] == s) return i;
        return std::nullopt;
    }
    static bool read_body(codec::Reader& r, std::size_t index, const tree::Table& t, std::variant<A...>& out) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            bool ok = false;
            ((I == index ? (ok = [&] {
                 auto& alt = out.template emplace<I>();
                 return codec::read_table(r, t, alt);
             }())
                         : false),
             ...);
            return ok;
        }(std::index_sequence_for<A...>{});
    }
};

// ---------------------------------------------------------------------------
// Entry points

// Reads a T from a document tree; the error carries the path from `v`.
template <class T>
core::Result<T, ReadError> read(const tree::Value& v) {
    codec::Reader r;
    T out{};
    if (!Codec<T>::read(r, v, out)) return core::unexpected(std::move(*r.error));
    return out;
}

// Appends the compact JSON of `v`.
template <class T>
void write(std::string& out, const T& v) {
    Codec<T>::write(out, v);
}

template <class T>
std::string write(const T& v) {
    std::string out;
    Codec<T>::write(out, v);
    return out;
}

}  // namespace data::model
