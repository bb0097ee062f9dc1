// Any bytes as a design or override file's text: a document or an error
// with its place, never a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/load/toml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = data::load::toml_tree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)doc;
    return 0;
}
