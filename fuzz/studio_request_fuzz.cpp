// Any bytes as a studio request file: a request or an error with its place,
// never a crash; a read request's picture name is always one plain file
// name inside the studio folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/studio/request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = client::studio::read_request(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        if (read.error().message().empty()) std::abort();
        return 0;
    }
    const std::string picture = client::studio::picture_name(read->name);
    if (picture.find('/') != std::string::npos || picture == ".png" || picture == "..png") std::abort();
    return 0;
}
