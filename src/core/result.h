// A value or an error, shaped like std::expected so that it can be swapped
// for it once the toolchain has one.
//
//   core::Result<int, std::string> parse(std::string_view s);
//   auto r = parse("12");
//   if (!r) return core::unexpected(r.error());
//   use(*r);
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace core {

// Marks a value as an error, so that Result can tell the two apart even when T and E are the same
// type.
template <class E>
class Unexpected {
public:
    explicit Unexpected(E e) : error_(std::move(e)) {}
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }
    const E& error() const& { return error_; }

private:
    E error_;
};

// Decays the argument, so a string literal is held as const char* and becomes the Result's E on
// conversion.
template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& e) {
    return Unexpected<std::decay_t<E>>(std::forward<E>(e));
}

template <class T, class E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    // A default Result is a success holding a value-initialised T, not an error.
    Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    // Implicit, so a function can return core::unexpected(...) directly; E only has to be
    // constructible from G.
    template <class G>
    Result(Unexpected<G> u) : v_(std::in_place_index<1>, std::move(u).error()) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Check has_value() first. With asserts compiled out, std::get throws std::bad_variant_access
    // on the wrong alternative.
    T& value() & { assert(has_value()); return std::get<0>(v_); }
    const T& value() const& { assert(has_value()); return std::get<0>(v_); }
    T&& value() && { assert(has_value()); return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    // On a temporary or moved Result this yields an rvalue, so the value can be moved out.
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { assert(!has_value()); return std::get<1>(v_); }
    const E& error() const& { assert(!has_value()); return std::get<1>(v_); }
    E&& error() && { assert(!has_value()); return std::get<1>(std::move(v_)); }

private:
    // Index 0 is the value and 1 the error; access goes by index because T and E may coincide.
    std::variant<T, E> v_;
};

}  // namespace core
