/*
 * Turns JSON text into a document tree for tests: nlohmann::json parses the text, then each node
 * is converted, recursing into arrays and objects. An exception on the way is printed with the
 * text and ends the process, so callers get a tree without checking for failure.
 */
#include "tree_helpers.h"

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

namespace testing_support {

namespace {

data::tree::Value convert(const nlohmann::json& j) {
    using data::tree::Value;
    switch (j.type()) {
    case nlohmann::json::value_t::null: return Value();
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    // The parser gives non-negative integers the unsigned type, so 3 becomes UInt and -3 becomes
    // Int.
    case nlohmann::json::value_t::number_unsigned: return Value(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_integer: return Value(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        data::tree::Array a;
        for (const auto& e : j) a.push_back(convert(e));
        return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
        data::tree::Table t;
        // nlohmann::json sorts object keys, so their order in the text is already lost here.
        for (const auto& [k, v] : j.items()) t.insert_or_assign(k, convert(v));
        return Value(std::move(t));
    }
    default: return Value();
    }
}

}  // namespace

data::tree::Value tree(const std::string& json) {
    try {
        return convert(nlohmann::json::parse(json));
    } catch (const std::exception& e) {
        std::cerr << "bad test JSON: " << e.what() << "\n" << json << "\n";
        std::abort();
    }
}

}  // namespace testing_support
