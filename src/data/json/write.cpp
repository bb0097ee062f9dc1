#include "data/json/write.h"

#include <nlohmann/json.hpp>

#include "core/numtext.h"

namespace data::json {

void append_string(std::string& out, std::string_view s) {
    // The library's escaping is the standard one; its replacing error handler
    // turns every byte that is not part of valid UTF-8 into U+FFFD.
    out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void append_key(std::string& out, std::string_view key) {
    append_string(out, key);
    out.push_back(':');
}

void append_u64(std::string& out, std::uint64_t v) { out += std::to_string(v); }

void append_f32(std::string& out, float v) { core::numtext::append_json_f32(out, v); }

void append_bool(std::string& out, bool v) { out += v ? "true" : "false"; }

}  // namespace data::json
