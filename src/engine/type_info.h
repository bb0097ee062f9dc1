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

// That text in one form whichever compiler built the program: clang writes
// a function argument as "&ns::f" and an unnamed namespace as
// "(anonymous namespace)", GCC as "ns::f" and "{anonymous}"; names follow
// GCC's, so errors and logs read the same from every build.
std::string readable_name(std::string_view argument);

// Clang names a function template's specialisation without its arguments
// ("ns::step" for ns::step<2>); they are taken from the text the function
// was written as ("step<2>"), so that both compilers give "ns::step<2>".
std::string with_template_arguments(std::string name, std::string_view written);

template <class T>
constexpr std::string_view pretty_of_type() { return __PRETTY_FUNCTION__; }

template <auto F>
constexpr std::string_view pretty_of_value() { return __PRETTY_FUNCTION__; }

template <class T>
std::string type_name() {
    return readable_name(pretty_argument(pretty_of_type<T>()));
}

// The qualified name of a free function given as a template argument.
template <auto F>
std::string function_name() {
    return readable_name(pretty_argument(pretty_of_value<F>()));
}

}  // namespace engine::detail
