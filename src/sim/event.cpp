#include "sim/event.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

namespace sim::event {

namespace bin = core::bin;

namespace {

// Field writers, chosen by the C++ type of the field: u8 for seats, varints
// for the wider integers, the owning module's codec for records.
void put(bin::Writer& w, std::uint8_t v) { w.u8(v); }
void put(bin::Writer& w, std::uint32_t v) { w.u32(v); }
void put(bin::Writer& w, float v) { w.f32(v); }
void put(bin::Writer& w, const std::string& v) { w.text(v); }
void put(bin::Writer& w, const Vec2& v) { sim::encode(w, v); }
void put(bin::Writer& w, UnitId v) { sim::ids::encode(w, v); }
void put(bin::Writer& w, StructureId v) { sim::ids::encode(w, v); }
void put(bin::Writer& w, const Owner& v) { sim::ids::encode(w, v); }
void put(bin::Writer& w, sim::command::Shop v) { sim::command::encode(w, v); }
void put(bin::Writer& w, sim::state::StructureKind v) { sim::state::encode(w, v); }
void put(bin::Writer& w, const sim::map::island::Spot& v) { sim::map::island::encode(w, v); }
template <class T>
void put(bin::Writer& w, const std::optional<T>& v) {
    w.optional(v, [](bin::Writer& w, const T& x) { put(w, x); });
}

bin::Decoded<std::uint8_t> get(bin::Reader& r, std::type_identity<std::uint8_t>) { return r.u8(); }
bin::Decoded<std::uint32_t> get(bin::Reader& r, std::type_identity<std::uint32_t>) { return r.u32(); }
bin::Decoded<float> get(bin::Reader& r, std::type_identity<float>) { return r.f32(); }
bin::Decoded<std::string> get(bin::Reader& r, std::type_identity<std::string>) { return r.text(); }
bin::Decoded<Vec2> get(bin::Reader& r, std::type_identity<Vec2>) { return sim::decode<Vec2>(r); }
bin::Decoded<UnitId> get(bin::Reader& r, std::type_identity<UnitId>) { return sim::ids::decode<UnitId>(r); }
bin::Decoded<StructureId> get(bin::Reader& r, std::type_identity<StructureId>) {
    return sim::ids::decode<StructureId>(r);
}
bin::Decoded<Owner> get(bin::Reader& r, std::type_identity<Owner>) { return sim::ids::decode<Owner>(r); }
bin::Decoded<sim::command::Shop> get(bin::Reader& r, std::type_identity<sim::command::Shop>) {
    return sim::command::decode<sim::command::Shop>(r);
}
bin::Decoded<sim::state::StructureKind> get(bin::Reader& r, std::type_identity<sim::state::StructureKind>) {
    return sim::state::decode<sim::state::StructureKind>(r);
}
bin::Decoded<sim::map::island::Spot> get(bin::Reader& r, std::type_identity<sim::map::island::Spot>) {
    return sim::map::island::decode<sim::map::island::Spot>(r);
}
template <class T>
bin::Decoded<std::optional<T>> get(bin::Reader& r, std::type_identity<std::optional<T>>) {
    return r.optional<T>([](bin::Reader& r) { return get(r, std::type_identity<T>{}); });
}

// Reads one field into `out`; false (with `error` set) when it fails.
template <class T>
bool read_field(bin::Reader& r, T& out, bin::DecodeError& error) {
    auto v = get(r, std::type_identity<T>{});
    if (!v) {
        error = v.error();
        return false;
    }
    out = std::move(*v);
    return true;
}

template <class V>
bin::Decoded<Event> read_variant(bin::Reader& r) {
    V v{};
    bin::DecodeError error{};
    const bool ok = std::apply([&](auto&... f) { return (read_field(r, f, error) && ...); }, v.tie());
    if (!ok) return core::unexpected(error);
    return Event(std::move(v));
}

template <std::size_t... I>
bin::Decoded<Event> read_at(bin::Reader& r, std::uint32_t index, std::index_sequence<I...>) {
    using Read = bin::Decoded<Event> (*)(bin::Reader&);
    static constexpr std::array<Read, sizeof...(I)> table = {
        &read_variant<std::variant_alternative_t<I, Event::Variant>>...};
    return table[index](r);
}

}  // namespace

void encode(bin::Writer& w, const Event& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    std::visit([&](const auto& e) { std::apply([&](const auto&... f) { (put(w, f), ...); }, e.tie()); },
               v.value);
}

template <>
bin::Decoded<Event> decode<Event>(bin::Reader& r) {
    auto i = r.index(Event::variant_count);
    if (!i) return core::unexpected(i.error());
    return read_at(r, *i, std::make_index_sequence<Event::variant_count>{});
}

}  // namespace sim::event
