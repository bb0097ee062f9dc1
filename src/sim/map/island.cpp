#include "sim/map/island.h"

namespace sim::map::island {

std::uint32_t Spot::level() const {
    return std::visit([](const auto& v) { return v.level; }, at);
}

void encode(core::bin::Writer& w, const Spot& s) {
    w.index(static_cast<std::uint32_t>(s.at.index()));
    if (const auto* c = std::get_if<Spot::Centre>(&s.at)) {
        w.u32(c->level);
    } else {
        const auto& p = std::get<Spot::Pedestal>(s.at);
        w.u32(p.level);
        w.u64(p.index);
    }
}

template <>
core::bin::Decoded<Spot> decode<Spot>(core::bin::Reader& r) {
    auto i = r.index(2);
    if (!i) return core::unexpected(i.error());
    auto level = r.u32();
    if (!level) return core::unexpected(level.error());
    if (*i == 0) return Spot{Spot::Centre{*level}};
    auto index = r.u64();
    if (!index) return core::unexpected(index.error());
    return Spot{Spot::Pedestal{*level, *index}};
}

}  // namespace sim::map::island
