// Any JSON document as a document tree read into each section's records and
// into the whole game data, the way the loader reads the merged tree; a value
// that reads is written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "data/model/game_data.h"

namespace {

using data::tree::Value;
using Json = nlohmann::json;

// The loader's own readers bound how deep a tree nests; this harness does the
// same for the JSON it builds trees from.
constexpr int max_depth = 64;

Value convert(const Json& j) {
    switch (j.type()) {
    case Json::value_t::boolean: return Value(j.get<bool>());
    case Json::value_t::number_unsigned: return Value(j.get<std::uint64_t>());
    case Json::value_t::number_integer: return Value(j.get<std::int64_t>());
    case Json::value_t::number_float: return Value(j.get<double>());
    case Json::value_t::string: return Value(j.get<std::string>());
    case Json::value_t::array: {
        data::tree::Array a;
        for (const auto& e : j) a.push_back(convert(e));
        return Value(std::move(a));
    }
    case Json::value_t::object: {
        data::tree::Table t;
        for (const auto& [k, v] : j.items()) t.insert_or_assign(k, convert(v));
        return Value(std::move(t));
    }
    default: return Value();
    }
}

template <class T>
void read_and_write(const Value& v) {
    auto read = data::model::read<T>(v);
    if (!read) {
        (void)read.error().path_text();
        return;
    }
    const std::string written = data::model::write(*read);
    (void)written;
}

template <class T>
void section(const Value& root, const char* key) {
    if (const Value* v = root.find(key)) read_and_write<T>(*v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace m = data::model;
    const Json::parser_callback_t shallow = [](int depth, Json::parse_event_t, Json&) { return depth <= max_depth; };
    const Json j = Json::parse(data, data + size, shallow, /*allow_exceptions=*/false);
    if (j.is_discarded()) return 0;
    const Value root = convert(j);
    section<m::rules::Rules>(root, "rules");
    section<std::map<std::string, m::progression::Faction>>(root, "factions");
    section<std::map<std::string, m::unit::UnitDef>>(root, "units");
    section<std::map<std::uint32_t, m::progression::Level>>(root, "levels");
    section<std::map<std::string, m::progression::Hero>>(root, "heroes");
    section<std::map<std::string, m::progression::Power>>(root, "powers");
    section<m::world::Structures>(root, "structures");
    section<m::world::Upgrades>(root, "upgrades");
    section<m::world::MapParams>(root, "map");
    section<m::world::Matchmaking>(root, "matchmaking");
    section<m::world::Bots>(root, "bots");
    section<m::counters::Counters>(root, "counters");
    section<m::Decor>(root, "decor");
    section<m::looks::Looks>(root, "looks");
    read_and_write<m::GameData>(root);
    return 0;
}
