// The document tree that game data passes through before it becomes typed
// records: what the TOML and JSON readers produce, what override files are
// merged on, and what the record readers consume.
//
//   tree::Value doc = tree::Value::table();
//   doc.as_table()["tick_hz"] = tree::Value(std::uint64_t{20});
//   for (const auto& [key, v] : doc.as_table()) { ... }   // ascending bytes
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace data::tree {

class Value;

using Array = std::vector<Value>;
// std::string compares as unsigned bytes, so iteration is in ascending byte
// order of the keys and keys are unique, which the record readers rely on.
using Table = std::map<std::string, Value, std::less<>>;

enum class Kind : std::uint8_t { Null, Bool, UInt, Int, Float, Text, Array, Table };

class Value {
public:
    Value() = default;
    explicit Value(bool b) : v_(b) {}
    explicit Value(std::uint64_t u) : v_(u) {}
    // Non-negative integers are always held as UInt, so one number has one
    // representation whichever reader produced it.
    explicit Value(std::int64_t i) {
        if (i >= 0) v_ = static_cast<std::uint64_t>(i);
        else v_ = i;
    }
    explicit Value(double d) : v_(d) {}
    explicit Value(std::string s) : v_(std::move(s)) {}
    explicit Value(const char* s) : v_(std::string(s)) {}
    explicit Value(Array a) : v_(std::move(a)) {}
    explicit Value(Table t) : v_(std::move(t)) {}

    static Value table() { return Value(Table{}); }
    static Value array() { return Value(Array{}); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_table() const { return kind() == Kind::Table; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_text() const { return kind() == Kind::Text; }

    bool as_bool() const { return std::get<bool>(v_); }
    std::uint64_t as_uint() const { return std::get<std::uint64_t>(v_); }
    std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
    double as_float() const { return std::get<double>(v_); }
    const std::string& as_text() const { return std::get<std::string>(v_); }
    const Array& as_array() const { return std::get<Array>(v_); }
    Array& as_array() { return std::get<Array>(v_); }
    const Table& as_table() const { return std::get<Table>(v_); }
    Table& as_table() { return std::get<Table>(v_); }

    // The entry under `key` of a table, or nullptr when this is no table or
    // has no such key.
    const Value* find(std::string_view key) const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Table> v_;
};

}  // namespace data::tree
