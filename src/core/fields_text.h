// A readable one-line text of any value built from field lists and standard
// containers, for test failures and debugging; not a format to read back.
//
//   core::fields::dump(swing)
//     == "Swing{target: Target{value: Unit{id: UnitId(7)}}, started: 12, strikes: 20}"
//
// Records show their name and fields in list order; a type with a
// `to_string(v)` found beside it shows that; texts are quoted, floats take
// their shortest exact digits, absent optionals show as "none", variants as
// their alternative, enumerations as their name where `name(v)` exists and
// else as their number. A type that has only a binary codec shows its
// encoding as hex bytes.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"
#include "core/numtext.h"

namespace core::fields {

template <class T>
void append(std::string& out, const T& v);

template <class T>
std::string dump(const T& v) {
    std::string out;
    append(out, v);
    return out;
}

namespace text {

void quoted(std::string& out, std::string_view s);
void hex(std::string& out, std::string_view bytes);

template <class T>
inline constexpr bool always_false = false;

template <class T>
concept HasToString = requires(const T& v) {
    { to_string(v) } -> std::convertible_to<std::string>;
};

template <class T>
concept HasName = requires(const T& v) {
    { name(v) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasCodec = requires(core::bin::Writer& w, const T& v) { core::bin::Codec<T>::put(w, v); };

template <class T>
struct Text {
    static void append(std::string& out, const T& v) {
        if constexpr (std::same_as<T, bool>) {
            out += v ? "true" : "false";
        } else if constexpr (std::same_as<T, float>) {
            core::numtext::append_debug_f32(out, v);
        } else if constexpr (std::integral<T>) {
            out += std::to_string(v);
        } else if constexpr (std::same_as<T, std::string>) {
            quoted(out, v);
        } else if constexpr (std::is_enum_v<T> && HasName<T>) {
            out += name(v);
        } else if constexpr (std::is_enum_v<T>) {
            out += std::to_string(static_cast<std::underlying_type_t<T>>(v));
        } else if constexpr (HasToString<T>) {
            out += to_string(v);
        } else if constexpr (Listed<T>) {
            out += record_name<T>();
            out += '{';
            bool first = true;
            each(v, [&](std::string_view field, const auto& value) {
                if (!first) out += ", ";
                first = false;
                out += field;
                out += ": ";
                fields::append(out, value);
            });
            out += '}';
        } else if constexpr (HasCodec<T>) {
            core::bin::Writer w;
            core::bin::put(w, v);
            out += '<';
            hex(out, w.bytes());
            out += '>';
        } else {
            static_assert(always_false<T>, "no text form: list the fields or give the type a to_string");
        }
    }
};

template <class T>
struct Text<std::optional<T>> {
    static void append(std::string& out, const std::optional<T>& v) {
        if (v) {
            fields::append(out, *v);
        } else {
            out += "none";
        }
    }
};

template <class Items>
void sequence(std::string& out, const Items& items) {
    out += '[';
    bool first = true;
    for (const auto& e : items) {
        if (!first) out += ", ";
        first = false;
        fields::append(out, e);
    }
    out += ']';
}

template <class T>
struct Text<std::vector<T>> {
    static void append(std::string& out, const std::vector<T>& v) { sequence(out, v); }
};

template <class T, std::size_t N>
struct Text<std::array<T, N>> {
    static void append(std::string& out, const std::array<T, N>& v) { sequence(out, v); }
};

template <class K, class V>
struct Text<std::map<K, V>> {
    static void append(std::string& out, const std::map<K, V>& m) {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : m) {
            if (!first) out += ", ";
            first = false;
            fields::append(out, k);
            out += ": ";
            fields::append(out, v);
        }
        out += '}';
    }
};

template <class... A>
struct Text<std::variant<A...>> {
    static void append(std::string& out, const std::variant<A...>& v) {
        std::visit([&](const auto& x) { fields::append(out, x); }, v);
    }
};

}  // namespace text

template <class T>
void append(std::string& out, const T& v) {
    text::Text<T>::append(out, v);
}

}  // namespace core::fields
