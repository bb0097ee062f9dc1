// Bytes to messages, with the receiving end's size limit checked first.
// Apart from the writing side (codec_encode.cpp) to keep each compile short.
#include <string>

#include "core/fields_bin.h"
#include "protocol/codec.h"
#include "protocol/flat_map.h"

namespace protocol::codec {

namespace {

template <class T>
Coded<T> decode_value(std::string_view bytes, std::size_t limit) {
    if (bytes.size() > limit) return core::unexpected(CodecError{CodecError::TooLarge{bytes.size(), limit}});
    core::bin::Reader r(bytes);
    auto v = core::bin::get<T>(r);
    if (!v) return core::unexpected(CodecError{CodecError::Decode{v.error()}});
    return std::move(*v);
}

}  // namespace

template <>
Coded<game::ClientMessage> decode<game::ClientMessage>(std::string_view bytes, std::size_t limit) {
    return decode_value<game::ClientMessage>(bytes, limit);
}
template <>
Coded<game::ServerMessage> decode<game::ServerMessage>(std::string_view bytes, std::size_t limit) {
    return decode_value<game::ServerMessage>(bytes, limit);
}
template <>
Coded<delta::Snapshot> decode<delta::Snapshot>(std::string_view bytes, std::size_t limit) {
    return decode_value<delta::Snapshot>(bytes, limit);
}

}  // namespace protocol::codec
