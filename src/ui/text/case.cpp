/*
 * Converts UTF-8 to UTF-16, lets ICU map the case, and converts back. When a conversion or the
 * mapping reports failure, the input is returned unchanged.
 */
#include "ui/text/case.h"

#include <unicode/ustring.h>

#include <vector>

namespace ui::text {

namespace {

using Mapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::string map_case(std::string_view in, Mapper fn) {
    if (in.empty()) return {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t len16 = 0;
    // A UTF-8 byte yields at most one UTF-16 unit, so the input length plus a terminator is
    // enough.
    std::vector<UChar> src(in.size() + 1);
    u_strFromUTF8WithSub(src.data(), int32_t(src.size()), &len16, in.data(), int32_t(in.size()), 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) return std::string(in);
    std::vector<UChar> dst(std::size_t(len16) * 3 + 8);
    err = U_ZERO_ERROR;
    // "" is the root locale: no language's special rules.
    int32_t n = fn(dst.data(), int32_t(dst.size()), src.data(), len16, "", &err);
    // On overflow ICU returns the length it needs, so one retry suffices. The error must be
    // cleared first, because ICU functions do nothing when handed a failure code.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        dst.resize(std::size_t(n) + 1);
        err = U_ZERO_ERROR;
        n = fn(dst.data(), int32_t(dst.size()), src.data(), len16, "", &err);
    }
    if (U_FAILURE(err)) return std::string(in);
    // A UTF-16 unit takes at most three UTF-8 bytes. For "ß", the mapped "SS" has n = 2, so 10
    // bytes are reserved and then cut to 2.
    std::string out(std::size_t(n) * 3 + 4, '\0');
    int32_t len8 = 0;
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &len8, dst.data(), n, 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) return std::string(in);
    out.resize(std::size_t(len8));
    return out;
}

}  // namespace

std::string to_upper(std::string_view utf8) { return map_case(utf8, &u_strToUpper); }
std::string to_lower(std::string_view utf8) { return map_case(utf8, &u_strToLower); }

}  // namespace ui::text
