// Any bytes as a profile file: a profile or an error; a profile read is
// written and read again to the same profile and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = client::profile::from_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    const std::string text = client::profile::to_json(*read);
    auto again = client::profile::from_json(text);
    if (!again || !(*again == *read) || client::profile::to_json(*again) != text) std::abort();
    return 0;
}
