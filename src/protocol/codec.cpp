#include "protocol/codec.h"

#include <string>

#include "core/fields_bin.h"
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

template <class T>
Coded<T> decode_value(std::string_view bytes, std::size_t limit) {
    if (bytes.size() > limit) return core::unexpected(CodecError{CodecError::TooLarge{bytes.size(), limit}});
    core::bin::Reader r(bytes);
    auto v = core::bin::get<T>(r);
    if (!v) return core::unexpected(CodecError{CodecError::Decode{v.error()}});
    return std::move(*v);
}

}  // namespace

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
    return std::visit(Text{}, value);
}

Coded<std::string> encode(const game::ClientMessage& m) { return encode_value(m); }
Coded<std::string> encode(const game::ServerMessage& m) { return encode_value(m); }
Coded<std::string> encode(const delta::Snapshot& s) { return encode_value(s); }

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
