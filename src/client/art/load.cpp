/*
 * Turns the art folder into the Art library in two passes. The first collects (model name,
 * faction) requests from the game data's units and heroes and loads those whose .glb exists, along
 * with the faction's team textures. The second walks the prop folders and takes whatever .glb
 * files lie there. Optional JSON side files add gaits, an impact point or a prop size, and a bad
 * or missing one just leaves the defaults. Files are checked under the root on disk, but the asset
 * server is given paths relative to it.
 */
#include "client/art/art.h"

#include "data/file.h"
#include "data/json/value.h"
#include "logging/logging.h"

#include <charconv>
#include <set>
#include <cmath>
#include <system_error>

namespace client::art {

namespace {

namespace fs = std::filesystem;
using data::json::Value;
using data::model::unit::ModelClass;

const std::array<const char*, 6> colour_names{"red", "green", "purple", "tan", "blue", "white"};

// The error_code form returns false where the plain one would throw, for instance on a folder that
// may not be read.
bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The side file as a JSON value; none when missing, unreadable or invalid.
std::optional<Value> side_file(const fs::path& p) {
    if (!is_file(p)) return std::nullopt;
    auto text = data::file::read_text(p);
    if (!text) return std::nullopt;
    auto v = data::json::parse(data::json::without_bom(*text));
    if (!v) return std::nullopt;
    return std::move(*v);
}

// Keys and items run in parallel, and the first of duplicate keys wins. The pointer reaches into
// obj, so obj must outlive it.
const Value* member(const Value& obj, std::string_view key) {
    if (obj.kind != Value::Kind::object) return nullptr;
    for (std::size_t i = 0; i < obj.keys.size(); ++i)
        if (obj.keys[i] == key) return &obj.items[i];
    return nullptr;
}

// A JSON number as a 32-bit float; none for anything else.
std::optional<float> number(const Value* v) {
    // Accepting null lets callers pass the result of member straight in, so an absent key and a
    // wrong type both end as none.
    if (!v || v->kind != Value::Kind::number) return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), d);
    if (ec != std::errc{} && ec != std::errc::result_out_of_range) return std::nullopt;
    return static_cast<float>(d);
}

// Values out of range are dropped one by one: a walk_mps of 0 adds no gait while a good run_mps
// beside it still counts. An attack_impact must lie strictly between 0 and 1, so 1 itself keeps
// the model's default.
void read_unit_side(const std::optional<Value>& side, Model& m) {
    if (!side) return;
    if (auto w = number(member(*side, "walk_mps")); w && *w > 0) m.gaits.emplace_back(Clip::Walk, *w);
    if (auto r = number(member(*side, "run_mps")); r && *r > 0) m.gaits.emplace_back(Clip::Run, *r);
    if (auto i = number(member(*side, "attack_impact")); i && *i > 0 && *i < 1) m.impact = *i;
}

// Each axis falls back to 1 by itself: a size of [2, "x"] gives 2, 1, 1, and entries after the
// third are ignored.
std::array<float, 3> prop_size(const std::optional<Value>& side) {
    std::array<float, 3> size{1, 1, 1};
    if (!side) return size;
    const Value* s = member(*side, "size");
    if (!s || s->kind != Value::Kind::array) return size;
    for (std::size_t i = 0; i < 3 && i < s->items.size(); ++i)
        if (auto f = number(&s->items[i])) size[i] = *f;
    return size;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0xA9 fits no case and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Refusing 0 also keeps the loop from standing still, and the length test keeps the reads
        // of s[i + k] inside the string.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

Art load(const fs::path& root, const data::model::GameData& data, engine::AssetServer& server) {
    Art art;
    art.root = root;
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& [kind, unit] : data.units) {
        // Art named by the unit itself goes before the name worked out from faction and model
        // class; with neither, the unit requests nothing.
        auto name = unit.art ? unit.art : model_name(unit.faction, unit.model);
        if (name) requests.emplace_back(*name, unit.faction);
    }
    static const std::array<ModelClass, 6> fallback{ModelClass::Worker,       ModelClass::LightInfantry, ModelClass::HeavyInfantry,
                                                    ModelClass::HeavyCavalry, ModelClass::MountedMage,   ModelClass::Mage};
    // A hero asks for all six fallback classes of its faction as well as the classes its look
    // lists. Repeats are harmless, since the loop below skips names already loaded.
    for (const auto& [hero_name, hero] : data.heroes) {
        for (ModelClass c : fallback)
            if (auto n = model_name(hero.faction, c)) requests.emplace_back(*n, hero.faction);
        if (auto look = data.looks.heroes.find(hero_name); look != data.looks.heroes.end())
            for (ModelClass c : look->second.models)
                if (auto n = model_name(hero.faction, c)) requests.emplace_back(*n, hero.faction);
    }
    std::set<std::string> warned;
    for (const auto& [name, faction] : requests) {
        // The first request that loads a name fixes the model's faction; later requests for that
        // name add neither a model nor textures.
        if (art.models.count(name)) continue;
        // The faction names a texture file too.
        if (!safe_name(name) || !safe_name(faction)) {
            const std::string& bad = safe_name(name) ? faction : name;
            // Many units can lead to the same bad word; the set lets it be logged once per load.
            if (warned.insert(bad).second)
                logging::warn("art", "model name skipped: only ASCII letters, digits, '_' and '-' may name art files",
                              {{"name", bad}});
            continue;
        }
        if (!is_file(root / "units" / (name + ".glb"))) continue;
        Model m;
        m.faction = faction;
        read_unit_side(side_file(root / "units" / (name + ".json")), m);
        m.gltf = server.load<::render::gltf::Gltf>("units/" + name + ".glb");
        art.models.emplace(name, std::move(m));
        for (const char* colour : colour_names) {
            TeamKey key{faction, colour};
            // Textures belong to a faction and colour, not to a model, so a faction's second model
            // finds the keys loaded by its first.
            if (art.textures.count(key)) continue;
            const std::string file = faction + "_" + colour + ".png";
            if (!is_file(root / "units" / "textures" / file)) continue;
            art.textures.emplace(key, server.load<::render::Image>("units/textures/" + file));
        }
    }
    for (const char* folder : {"structures", "nature", "props"}) {
        std::error_code ec;
        fs::directory_iterator it(root / folder, ec), end;
        if (ec) continue;
        // The increment with an error code does not throw; a failure ends this folder only and
        // keeps the props found so far.
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            const fs::path& p = it->path();
            if (p.extension() != ".glb") continue;
            const std::string stem = p.stem().string();
            if (stem.empty() || !valid_utf8(stem)) continue;
            fs::path side = p;
            side.replace_extension(".json");
            Prop prop;
            prop.size = prop_size(side_file(side));
            prop.gltf = server.load<::render::gltf::Gltf>(std::string(folder) + "/" + stem + ".glb");
            // Props are keyed by stem alone, so the folder order matters: props/rock.glb replaces
            // nature/rock.glb.
            art.props.insert_or_assign(stem, std::move(prop));
        }
    }
    logging::info("art", "art loaded",
                  {{"models", art.models.size()}, {"props", art.props.size()}, {"root", root.string()}});
    return art;
}

// Reads game.world without a null check; the startup system tests it before calling.
Art load(const fs::path& root, const config::Game& game, engine::AssetServer& server) {
    return load(root, game.world->data(), server);
}

}  // namespace client::art
