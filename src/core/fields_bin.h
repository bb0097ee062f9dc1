// The compact binary encoding (core/bin.h) of any value built from field
// lists and standard containers, derived from its C++ type:
//
//   bool                   boolean
//   u8                     one byte;  u16, u32, u64 (and size_t): varints
//   float                  f32
//   std::string            text
//   enum                   its index (needs a Codec naming its value count)
//   std::optional<T>       tag, then T
//   std::vector<T>         count, then each element
//   std::map<K, V>         count, then key and value of each entry in key order
//   std::pair<A, B>        first, then second
//   std::variant<A...>     index, then the alternative
//   a VH_FIELDS record     its fields in list order
//
//   core::bin::Writer w;
//   core::bin::put(w, swing);
//   core::bin::Reader r(w.bytes());
//   core::bin::Decoded<Swing> back = core::bin::get<Swing>(r);
//
// A type whose encoding is not derived from it specialises Codec beside its
// definition, at namespace scope outside its own namespace:
//
//   template <>
//   struct core::bin::Codec<Stance> : core::bin::EnumCodec<Stance, 3> {};
//   template <>
//   struct core::bin::Codec<Owner> {
//       static void put(Writer& w, const Owner& v);
//       static Decoded<Owner> get(Reader& r);
//   };
//
// A record must be default-constructible to be read: it is built empty and
// its fields are read into it one by one.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/bin.h"
#include "core/fields.h"

namespace core::bin {

template <class T>
struct Codec;

template <class T>
void put(Writer& w, const T& v) {
    Codec<T>::put(w, v);
}

template <class T>
Decoded<T> get(Reader& r) {
    return Codec<T>::get(r);
}

// An enumeration with the values 0 to count - 1, sent as its index.
template <class E, std::uint32_t Count>
struct EnumCodec {
    static void put(Writer& w, E v) { w.index(static_cast<std::uint32_t>(v)); }
    static Decoded<E> get(Reader& r) {
        auto i = r.index(Count);
        if (!i) return core::unexpected(i.error());
        return static_cast<E>(*i);
    }
};

namespace detail {

template <class T>
inline constexpr bool always_false = false;

// Reads one value into `out`; false, with `error` set, when it fails.
template <class T>
bool read_into(Reader& r, T& out, DecodeError& error) {
    auto v = get<T>(r);
    if (!v) {
        error = v.error();
        return false;
    }
    out = std::move(*v);
    return true;
}

}  // namespace detail

// Scalars, texts and field-listed records.
template <class T>
struct Codec {
    static void put(Writer& w, const T& v) {
        if constexpr (std::same_as<T, bool>) {
            w.boolean(v);
        } else if constexpr (std::same_as<T, float>) {
            w.f32(v);
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 1) {
            w.u8(v);
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 2) {
            w.u16(v);
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 4) {
            w.u32(v);
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 8) {
            w.u64(v);
        } else if constexpr (std::same_as<T, std::string>) {
            w.text(v);
        } else if constexpr (fields::Listed<T>) {
            fields::apply([&](const auto&... f) { (bin::put(w, f), ...); }, fields::tie(v));
        } else {
            static_assert(detail::always_false<T>, "no binary form: list the fields or specialise Codec");
        }
    }

    static Decoded<T> get(Reader& r) {
        if constexpr (std::same_as<T, bool>) {
            return r.boolean();
        } else if constexpr (std::same_as<T, float>) {
            return r.f32();
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 1) {
            return r.u8();
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 2) {
            return r.u16();
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 4) {
            return r.u32();
        } else if constexpr (std::unsigned_integral<T> && sizeof(T) == 8) {
            auto v = r.u64();
            if (!v) return core::unexpected(v.error());
            return static_cast<T>(*v);
        } else if constexpr (std::same_as<T, std::string>) {
            return r.text();
        } else if constexpr (fields::Listed<T>) {
            T v{};
            DecodeError error{};
            const bool ok = fields::apply([&](auto&... f) { return (detail::read_into(r, f, error) && ...); },
                                          fields::tie(v));
            if (!ok) return core::unexpected(error);
            return v;
        } else {
            static_assert(detail::always_false<T>, "no binary form: list the fields or specialise Codec");
        }
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static void put(Writer& w, const std::optional<T>& v) { w.optional(v, [](Writer& w, const T& x) { bin::put(w, x); }); }
    static Decoded<std::optional<T>> get(Reader& r) {
        return r.optional<T>([](Reader& r) { return bin::get<T>(r); });
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void put(Writer& w, const std::vector<T>& v) { w.list(v, [](Writer& w, const T& x) { bin::put(w, x); }); }
    static Decoded<std::vector<T>> get(Reader& r) {
        return r.list<T>([](Reader& r) { return bin::get<T>(r); });
    }
};

// A repeated key on reading keeps the last value.
template <class K, class V>
struct Codec<std::map<K, V>> {
    static void put(Writer& w, const std::map<K, V>& m) {
        w.count(m.size());
        for (const auto& [k, v] : m) {
            bin::put(w, k);
            bin::put(w, v);
        }
    }
    static Decoded<std::map<K, V>> get(Reader& r) {
        auto n = r.count();
        if (!n) return core::unexpected(n.error());
        std::map<K, V> out;
        for (std::size_t i = 0; i < *n; ++i) {
            auto k = bin::get<K>(r);
            if (!k) return core::unexpected(k.error());
            auto v = bin::get<V>(r);
            if (!v) return core::unexpected(v.error());
            out.insert_or_assign(std::move(*k), std::move(*v));
        }
        return out;
    }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
    static void put(Writer& w, const std::pair<A, B>& v) {
        bin::put(w, v.first);
        bin::put(w, v.second);
    }
    static Decoded<std::pair<A, B>> get(Reader& r) {
        auto a = bin::get<A>(r);
        if (!a) return core::unexpected(a.error());
        auto b = bin::get<B>(r);
        if (!b) return core::unexpected(b.error());
        return std::pair<A, B>(std::move(*a), std::move(*b));
    }
};

template <class... A>
struct Codec<std::variant<A...>> {
    using Variant = std::variant<A...>;

    static void put(Writer& w, const Variant& v) {
        w.index(static_cast<std::uint32_t>(v.index()));
        std::visit([&](const auto& x) { bin::put(w, x); }, v);
    }

    static Decoded<Variant> get(Reader& r) {
        auto i = r.index(sizeof...(A));
        if (!i) return core::unexpected(i.error());
        using Read = Decoded<Variant> (*)(Reader&);
        static constexpr std::array<Read, sizeof...(A)> table = {&alternative<A>...};
        return table[*i](r);
    }

private:
    template <class X>
    static Decoded<Variant> alternative(Reader& r) {
        auto x = bin::get<X>(r);
        if (!x) return core::unexpected(x.error());
        return Variant(std::in_place_type<X>, std::move(*x));
    }
};

}  // namespace core::bin
