// Messages to bytes. Apart from the reading side (codec_decode.cpp): each
// direction instantiates the whole binary codec of every message, and one
// translation unit for both took the longest compile of the library.
#include <string>

#include "core/fields_bin.h"
#include "protocol/codec.h"
#include "protocol/flat_map.h"

namespace protocol::codec {

namespace {

template <class T>
Coded<std::string> encode_value(const T& v) {
    core::bin::Writer w;
    core::bin::put(w, v);
    if (w.bad_text()) return core::unexpected(CodecError{CodecError::Encode{"a text is not valid utf-8"}});
    return std::move(w).take();
}

}  // namespace

Coded<std::string> encode(const game::ClientMessage& m) { return encode_value(m); }
Coded<std::string> encode(const game::ServerMessage& m) { return encode_value(m); }
Coded<std::string> encode(const delta::Snapshot& s) { return encode_value(s); }

}  // namespace protocol::codec
