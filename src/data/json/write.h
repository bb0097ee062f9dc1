// Pieces of compact JSON text: no white space anywhere, strings with the
// standard escaping (quote, backslash and control characters escaped, every
// other character written as UTF-8).
//
//   std::string out = "{";
//   json::append_key(out, "type");
//   json::append_string(out, "hello");
//   out += "}";  // {"type":"hello"}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data::json {

// A byte sequence that is not valid UTF-8 is written as U+FFFD for each bad
// byte, so that a writer never fails and never sends text a reader refuses.
void append_string(std::string& out, std::string_view s);
// "key": with the key escaped like a string.
void append_key(std::string& out, std::string_view key);
void append_u64(std::string& out, std::uint64_t v);
// The shortest text that reads back as the same float; 30 is "30.0", and a
// value that is not finite is null.
void append_f32(std::string& out, float v);
void append_bool(std::string& out, bool v);

}  // namespace data::json
