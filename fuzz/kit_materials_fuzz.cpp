// The asset pack's material table (a modder's JSON file): a table or an
// error, and every texture path of a table read is either refused or an
// asset path inside the art root without a control character.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/kit/materials/materials.h"

namespace {

void check_path(const std::optional<std::string>& given) {
    if (!given) return;
    auto p = client::kit::materials::texture_path(*given);
    if (!p) return;
    if (p->empty() || p->front() == '/' || p->starts_with("../") || *p == "..") std::abort();
    for (char c : *p)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto specs = client::kit::materials::parse_specs(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!specs) return 0;
    for (const auto& [name, spec] : *specs) {
        check_path(spec.base);
        check_path(spec.normal);
        check_path(spec.emission);
    }
    return 0;
}
