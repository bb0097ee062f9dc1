/*
 * Turns the text of the icon index into an AtlasIndex in two stages: the JSON is parsed to a value
 * tree, then read_record hands each member to a callback that fills one field. A failure at either
 * stage comes back as its message in place of an index, so a partly filled one does not leave
 * here.
 */
#include "client/hud/icon/atlas.h"

#include <array>

#include "data/json/read.h"

namespace client::hud::icon {

namespace json = data::json;

core::Result<AtlasIndex, std::string> read_index(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return core::unexpected(v.error().message());
    // The order matters: the switch below goes by position in this array, 0 for columns, 1 for
    // rows and the default for icons, so a further key needs a case of its own.
    static constexpr std::array<json::Key, 3> keys{{{"columns", true}, {"rows", true}, {"icons", true}}};
    AtlasIndex out;
    auto icons = [&](const json::Value& m) -> std::optional<json::ReadError> {
        if (m.kind != json::Value::Kind::object) return json::invalid_type(m, "a map");
        for (std::size_t i = 0; i < m.keys.size(); ++i) {
            auto cell = json::as_u32(m.items[i]);
            if (!cell) return std::move(cell.error());
            // A name given twice would silently lose one of its cells.
            if (!out.icons.emplace(m.keys[i], *cell).second) return json::duplicate_field(m.keys[i], m.key_pos[i]);
        }
        return std::nullopt;
    };
    auto error = json::read_record(*v, keys, "struct AtlasIndex", true,
                                   [&](std::size_t field, const json::Value& x) -> std::optional<json::ReadError> {
                                       switch (field) {
                                           case 0: return json::assign(out.columns, json::as_u32(x));
                                           case 1: return json::assign(out.rows, json::as_u32(x));
                                           default: return icons(x);
                                       }
                                   });
    if (error) return core::unexpected(error->message());
    return out;
}

}  // namespace client::hud::icon
