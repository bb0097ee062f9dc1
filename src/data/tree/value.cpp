/*
 * Looks up table keys by read-only search, so a miss inserts nothing.
 */
#include "data/tree/value.h"

namespace data::tree {

const Value* Value::find(std::string_view key) const {
    // as_table throws on other kinds, so they leave here first.
    if (!is_table()) return nullptr;
    const auto& t = as_table();
    auto it = t.find(key);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace data::tree
