#include "replay_json.h"

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "core/numtext.h"

namespace {

using Json = nlohmann::ordered_json;

// Floats go out as their shortest round-trip decimal, as everywhere else in
// the game's JSON: the text is read back as the double it names, which the
// JSON writer prints with the same digits. NaN and infinities become null.
Json number(float v) {
    const std::string text = core::numtext::json_f32(v);
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc{} || end != text.data() + text.size()) return nullptr;
    return d;
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// The JSON form of a replay value, walked through the field lists: records as
// objects in list order, points as [x, y], lists and arrays as arrays, an
// absent value as null.
template <class T>
Json to_json(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
        return number(v);
    } else if constexpr (std::is_same_v<T, sim::Vec2>) {
        return Json::array({number(v.x), number(v.y)});
    } else if constexpr (core::fields::Listed<T>) {
        Json out = Json::object();
        core::fields::each(v, [&](std::string_view name, const auto& field) {
            out[std::string(name)] = to_json(field);
        });
        return out;
    } else if constexpr (IsVector<T>::value || std::is_array_v<T> || requires { std::tuple_size<T>::value; }) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(to_json(e));
        return out;
    } else if constexpr (requires { v.has_value(); }) {
        return v ? to_json(*v) : Json(nullptr);
    } else {
        return Json(v);
    }
}

std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// The whole replay, field by field as its list goes, with the frames written
// one at a time, so that a long recording is never held twice over as a JSON
// tree:
//   {"format":"varnholt-replay","version":1,"header":{...},"frames":[...],
//    "notes":[...],"minutes":..,"winner":N|null,"finished":bool}
void write_replay(std::ostream& out, const sim::play::replay::Replay& r) {
    out << R"({"format":"varnholt-replay","version":1)";
    core::fields::each(r, [&](std::string_view name, const auto& field) {
        out << ",\"" << name << "\":";
        if constexpr (IsVector<std::remove_cvref_t<decltype(field)>>::value) {
            out << '[';
            bool first = true;
            for (const auto& e : field) {
                if (!first) out << ',';
                first = false;
                out << dump(to_json(e));
            }
            out << ']';
        } else {
            out << dump(to_json(field));
        }
    });
    out << "}\n";
}
