/*
 * Picks which models fit under a limit on drawn parts. PartCounts finds a model's cost by having
 * glb_parts read its file, and remembers the answer; within_budget takes a list of such costs and
 * marks the entries to keep. The choice uses a fixed hash of the index and no random source, so
 * equal input gives an equal selection.
 */
#include "client/battle/scenery/budget.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "data/json/value.h"

namespace client::battle::scenery {

namespace {

using data::json::Value;

// Built from single bytes, lowest first, so neither the machine's byte order nor alignment
// matters. The caller must make sure that at + 3 is in range.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

const Value* member(const Value& object, std::string_view key) {
    if (object.kind != Value::Kind::object) return nullptr;
    for (std::size_t i = 0; i < object.keys.size() && i < object.items.size(); ++i)
        if (object.keys[i] == key) return &object.items[i];
    return nullptr;
}

std::optional<std::size_t> index_of(const Value& v) {
    if (v.kind != Value::Kind::number) return std::nullopt;
    std::size_t n = 0;
    const char* end = v.text.data() + v.text.size();
    const auto [at, ec] = std::from_chars(v.text.data(), end, n);
    // The whole text must be a plain whole number: "2" passes, while "2.0" and "-1" give none.
    if (ec != std::errc{} || at != end) return std::nullopt;
    return n;
}

// A fixed scattered position of index i (a multiplicative hash).
std::uint32_t scattered(std::size_t i) {
    // Multiplying by an odd number and folding in the shifted bits are both reversible, so
    // different 32-bit indices get different values.
    const auto k = static_cast<std::uint32_t>(i) * 2654435761u;
    return k ^ (k >> 15);
}

}  // namespace

std::optional<std::size_t> glb_parts(std::span<const std::uint8_t> bytes) {
    // The header (magic, version, length), then the JSON chunk (length, type).
    constexpr std::uint32_t magic = 0x46546C67u, json_chunk = 0x4E4F534Au;
    // 12 bytes of header and 8 of chunk header. Testing the size first keeps the reads in range
    // and the subtraction of 20 below from wrapping.
    if (bytes.size() < 20 || u32_at(bytes, 0) != magic || u32_at(bytes, 4) != 2) return std::nullopt;
    const std::uint32_t length = u32_at(bytes, 12);
    if (u32_at(bytes, 16) != json_chunk || length > bytes.size() - 20) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + 20), length);
    const auto doc = data::json::parse(text);
    if (!doc || doc->kind != Value::Kind::object) return std::nullopt;
    std::vector<std::size_t> primitives;
    if (const Value* meshes = member(*doc, "meshes"); meshes && meshes->kind == Value::Kind::array)
        for (const Value& m : meshes->items) {
            const Value* p = member(m, "primitives");
            // A mesh without primitives still gets its 0, because nodes refer to meshes by
            // position in this list.
            primitives.push_back(p && p->kind == Value::Kind::array ? p->items.size() : 0);
        }
    // Counted per node, not per mesh: a mesh of 3 primitives used by two nodes adds 6.
    std::size_t parts = 0;
    if (const Value* nodes = member(*doc, "nodes"); nodes && nodes->kind == Value::Kind::array)
        for (const Value& n : nodes->items)
            if (const Value* mesh = member(n, "mesh"))
                if (const auto i = index_of(*mesh); i && *i < primitives.size()) parts += primitives[*i];
    return parts;
}

std::size_t PartCounts::operator()(const std::string& model) {
    if (auto it = known_.find(model); it != known_.end()) return it->second;
    std::size_t parts = 1;
    std::ifstream in(root_ / "moba" / "models" / (model + ".glb"), std::ios::binary);
    if (in) {
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (const auto n = glb_parts(bytes)) parts = std::max<std::size_t>(*n, 1);
    }
    // The fallback of 1 for a file that can't be opened or read is remembered as well, so the file
    // is not tried again.
    known_.emplace(model, parts);
    return parts;
}

Selection within_budget(std::span<const std::size_t> parts, const std::vector<bool>& first, std::size_t budget) {
    const std::size_t n = parts.size();
    auto is_first = [&](std::size_t i) { return i < first.size() && first[i]; };
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Entries marked first are offered the budget before the others; within each group the
        // hash spreads the losses over the list.
        if (is_first(a) != is_first(b)) return is_first(a);
        const std::uint32_t ka = scattered(a), kb = scattered(b);
        return ka != kb ? ka < kb : a < b;
    });
    Selection s;
    s.kept.assign(n, false);
    for (const std::size_t i : order) {
        // s.parts never exceeds the budget, so the subtraction can't wrap. An entry that is too
        // large is skipped and the search goes on: with a budget of 10 and costs 6, 5, 4 in this
        // order, 6 and 4 are kept.
        if (parts[i] > budget - s.parts) {
            ++s.left_out;
            continue;
        }
        s.parts += parts[i];
        s.kept[i] = true;
    }
    return s;
}

}  // namespace client::battle::scenery
