/*
 * Words a codec error by visiting its variant with a local struct that has one overload per kind
 * of failure.
 */
#include "protocol/codec.h"

#include <string>

// The encoders are in codec_encode.cpp, the decoders in codec_decode.cpp.
namespace protocol::codec {

std::string CodecError::message() const {
    struct Text {
        std::string operator()(const Encode& e) const { return "could not encode message: " + e.what; }
        std::string operator()(const Decode& e) const {
            return "could not decode message: " + std::string(core::bin::message(e.error));
        }
        std::string operator()(const TooLarge& e) const {
            return "message of " + std::to_string(e.length) + " bytes is over the " + std::to_string(e.limit) +
                   " byte limit";
        }
    };
    // The visitor must accept every alternative of value, so a kind added to the variant needs its
    // overload to compile.
    return std::visit(Text{}, value);
}

}  // namespace protocol::codec
