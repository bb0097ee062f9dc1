// The seat record's JSON form, as the lobby's updates carry it: an object
//
//   {"seat":0,"name":"Ada","hero":"Ilsa","bot":false}
//
// or an array of exactly the four values in that order. "hero" may be
// missing or null (no hero yet); "seat", "name" and "bot" are required; other
// keys of the object are ignored.
#pragma once

#include <string>

#include "protocol/game.h"
#include "data/json/value.h"

namespace protocol::game {

data::json::Read<SeatInfo> read_seat_info(const data::json::Value& v);
// The object form, keys in field order, "hero" null when absent.
void append_seat_info(std::string& out, const SeatInfo& s);

}  // namespace protocol::game
