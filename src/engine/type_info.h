// Small dense ids and readable names for the types the world stores, so that
// component stores and resources sit in vectors indexed by type and errors
// can name a type the way its author wrote it ("client::stage::Stage").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::detail {

std::size_t next_type_index();

template <class T>
std::size_t type_index() {
    static const std::size_t index = next_type_index();
    return index;
}

// The text the compiler gives for a template argument, between "= " and the
// closing bracket or the next "; ".
std::string_view pretty_argument(std::string_view pretty);

template <class T>
constexpr std::string_view pretty_of_type() { return __PRETTY_FUNCTION__; }

template <auto F>
constexpr std::string_view pretty_of_value() { return __PRETTY_FUNCTION__; }

template <class T>
std::string type_name() {
    return std::string(pretty_argument(pretty_of_type<T>()));
}

// The qualified name of a free function given as a template argument.
template <auto F>
std::string function_name() {
    return std::string(pretty_argument(pretty_of_value<F>()));
}

}  // namespace engine::detail
