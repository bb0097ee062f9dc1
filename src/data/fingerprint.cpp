#include "data/fingerprint.h"

namespace data::fingerprint {

core::Result<std::uint64_t, FingerprintError> fingerprint(const model::GameData& data) {
    // The compact writer has no failing case today (a float JSON lacks is
    // written as null); the error stays part of the contract for callers.
    std::string json;
    json.reserve(128);
    model::write(json, data);
    return fnv1a(json);
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace data::fingerprint
