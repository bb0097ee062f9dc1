// One 64-bit number for a whole loaded data set. Client and match server
// compare it to be sure they simulate the same data: it is taken from the
// loaded value (its compact JSON), so comments, key order or how the values
// were split across override files do not change it, and any changed value
// does.
//
//   auto fp = data::fingerprint::fingerprint(gd);
//   if (!fp) return fp.error().message;   // only if the writer could not write gd
//   std::uint64_t announced = *fp;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "data/model/game_data.h"

namespace data::fingerprint {

// The JSON writer could not represent a value of the data.
struct FingerprintError {
    std::string message;
    bool operator==(const FingerprintError&) const = default;
};

core::Result<std::uint64_t, FingerprintError> fingerprint(const model::GameData& data);

// 64-bit FNV-1a of `bytes`.
std::uint64_t fnv1a(std::string_view bytes);

}  // namespace data::fingerprint
