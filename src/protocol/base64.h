// Standard Base64 (the alphabet A-Z, a-z, 0-9, "+", "/", "=" padding) on one
// line. Reading is strict, because a connect token's text must have exactly
// one spelling: only the alphabet, the length a multiple of four, padding
// only where the byte count needs it, and the unused low bits of the last
// character zero. No white space, no URL-safe characters.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace protocol::base64 {

std::string encode(std::string_view bytes);

// The bytes, or a lower-case description of the first fault.
core::Result<std::string, std::string> decode(std::string_view text);

}  // namespace protocol::base64
