#include "core/fields_text.h"

namespace core::fields::text {

namespace {

constexpr char digits[] = "0123456789abcdef";

}  // namespace

// Quotes and backslashes escaped, control bytes as \xNN; other bytes as they
// are, so that UTF-8 text stays readable.
void quoted(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void hex(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

}  // namespace core::fields::text
