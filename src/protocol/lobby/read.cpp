/*
 * Turns one JSON text into a lobby request or update in two passes over the same parsed value. The
 * first pass finds the "type" string in a table of names and keeps only its index; the second
 * switches on that index and reads the fields of that kind through a reader that remembers the
 * first error. The index also names the variant's alternative when a type is looked up for
 * writing, so the table, the case numbers and the order of the alternatives have to agree.
 */
#include <array>

#include "protocol/game_json.h"
#include "data/json/read.h"
#include "protocol/lobby/messages.h"

namespace protocol::lobby {

namespace {

using data::json::Value;

// The position is the contract: "queue" sits at 1, so it is case 1 in `request_of` and has to be
// alternative 1 of the variant for `request_type`. Inserting a name in the middle shifts the later
// ones in all three places.
constexpr std::array<std::string_view, 6> request_types = {"hello", "queue", "leave", "accept", "decline", "pick"};
// Numbered like the requests, but on its own: "welcome" is 0 and "ended" is 12, which `update_of`
// handles in its default branch.
constexpr std::array<std::string_view, 13> update_types = {
    "welcome",  "refused",     "queued", "left",   "found",   "accepted", "requeued",
    "dropped", "hero_select", "picked", "waiting_for_server", "connect", "ended"};

constexpr std::string_view expected_message = "an object tagged by \"type\"";

// Reads the fields of one kind in their declared order and keeps the first
// error; later reads after an error return defaults that are never used.
class KindReader {
public:
    explicit KindReader(data::json::Fields fields) : fields_(fields) {}

    // `T` is what the reader yields on success, for example a string for `as_string`. It must be
    // default constructible, because a failed read still has to hand back something to fill the
    // struct with.
    template <class F>
    auto req(std::string_view key, F read) {
        using T = typename std::invoke_result_t<F, const Value&>::value_type;
        // Skipping the read keeps the earlier error: if "name" fails, a bad "protocol" after it is
        // not reported.
        if (error_) return T{};
        auto r = fields_.required(key, read);
        if (!r) {
            error_ = std::move(r.error());
            return T{};
        }
        return std::move(*r);
    }

    // Works like `req`, except that an absent key is no error: the result is then an empty
    // optional.
    template <class F>
    auto opt(std::string_view key, F read) {
        using T = typename std::invoke_result_t<F, const Value&>::value_type;
        if (error_) return std::optional<T>{};
        auto r = fields_.optional(key, read);
        if (!r) {
            error_ = std::move(r.error());
            return std::optional<T>{};
        }
        return std::move(*r);
    }

    // Has to come after the last read. The value may have been built from defaults, and this is
    // where it is dropped in favour of the stored error. That error is moved out, so call this
    // once per reader.
    template <class T>
    data::json::Read<T> done(T value) {
        if (error_) return core::unexpected(std::move(*error_));
        return value;
    }

private:
    data::json::Fields fields_;
    // Empty as long as each read so far has succeeded.
    std::optional<data::json::ReadError> error_;
};

// Wraps `as_list` with its element reader so that the pair can be passed to `req` as a single
// reader of one value.
data::json::Read<std::vector<game::SeatInfo>> lineup(const Value& v) { return data::json::as_list(v, game::read_seat_info); }
data::json::Read<std::vector<std::string>> texts(const Value& v) { return data::json::as_list(v, data::json::as_string); }

// The object, its "type" (once, a string naming one of `types`) and the
// kind's index.
template <std::size_t N>
data::json::Read<std::size_t> kind_of(const Value& v, const std::array<std::string_view, N>& types) {
    // Only the tag is asked for here, since which other keys belong to the object depends on the
    // kind, which is not known yet.
    auto f = data::json::Fields::of(v, {"type"}, expected_message);
    if (!f) return core::unexpected(std::move(f.error()));
    const Value* type = f->get("type");
    // There is no value to point at when the tag is absent, so the error takes the end of the
    // object as its position.
    if (!type) return core::unexpected(data::json::missing_field("type", v.end));
    // The kind is checked before `text` is compared, so a tag such as 5 is reported as a wrong
    // type and not as an unknown name.
    if (type->kind != Value::Kind::string) return core::unexpected(data::json::invalid_type(*type, "a message kind"));
    // The match is exact, including case: "Hello" does not find "hello".
    for (std::size_t i = 0; i < N; ++i)
        if (type->text == types[i]) return i;
    return core::unexpected(data::json::unknown_variant(*type, types));
}

// The kind's fields besides "type", checked for keys given twice.
data::json::Read<KindReader> fields_of(const Value& v, std::initializer_list<std::string_view> known) {
    std::vector<std::string_view> keys(known);
    // The tag is part of the same object, so it has to be among the known keys although the
    // callers list only their own.
    keys.push_back("type");
    auto f = data::json::Fields::of(v, std::span<const std::string_view>(keys), expected_message);
    if (!f) return core::unexpected(std::move(f.error()));
    return KindReader(*f);
}

// `kind` must be an index that `kind_of` found in `request_types`, so 0 to 5. The default branch
// stands for 5, "pick"; a name added to the table without a case of its own would be read as a
// pick.
data::json::Read<ClientRequest> request_of(const Value& v, std::size_t kind) {
    using R = ClientRequest;
    switch (kind) {
    case 0: {
        auto k = fields_of(v, {"name", "player", "protocol", "data"});
        if (!k) return core::unexpected(std::move(k.error()));
        // Braces evaluate their items from left to right, which parentheses would not promise.
        // That fixes which error comes first when several fields are bad, and the items must
        // follow the order of the struct's members.
        R::Hello h{k->req("name", data::json::as_string), k->opt("player", data::json::as_string), k->req("protocol", data::json::as_u32),
                   k->req("data", data::json::as_u64)};
        return k->done(R{std::move(h)});
    }
    case 1: {
        auto k = fields_of(v, {"bots_after_s"});
        if (!k) return core::unexpected(std::move(k.error()));
        R::Queue q{k->opt("bots_after_s", data::json::as_finite_f32)};
        return k->done(R{q});
    }
    // Kinds without fields return at once; `fields_of` is not called, so whatever else the object
    // holds is not looked at in this pass.
    case 2: return R{R::Leave{}};
    case 3: return R{R::Accept{}};
    case 4: return R{R::Decline{}};
    default: {
        auto k = fields_of(v, {"hero"});
        if (!k) return core::unexpected(std::move(k.error()));
        R::Pick p{k->req("hero", data::json::as_string)};
        return k->done(R{std::move(p)});
    }
    }
}

// The counterpart of `request_of` for indices into `update_types`, 0 to 12, with 12 left to the
// default branch.
data::json::Read<ClientUpdate> update_of(const Value& v, std::size_t kind) {
    using U = ClientUpdate;
    switch (kind) {
    case 0: {
        auto k = fields_of(v, {"heroes", "player"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Welcome w{k->req("heroes", texts), k->req("player", data::json::as_string)};
        return k->done(U{std::move(w)});
    }
    case 1: {
        auto k = fields_of(v, {"reason"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Refused r{k->req("reason", data::json::as_string)};
        return k->done(U{std::move(r)});
    }
    case 2: return U{U::Queued{}};
    case 3: return U{U::Left{}};
    case 4: {
        auto k = fields_of(v, {"seconds", "humans"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Found f{k->req("seconds", data::json::as_f32), k->req("humans", data::json::as_u32)};
        return k->done(U{f});
    }
    case 5: {
        auto k = fields_of(v, {"accepted", "humans"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Accepted a{k->req("accepted", data::json::as_u32), k->req("humans", data::json::as_u32)};
        return k->done(U{a});
    }
    case 6: return U{U::Requeued{}};
    case 7: return U{U::Dropped{}};
    case 8: {
        auto k = fields_of(v, {"seconds", "seat", "lineup"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::HeroSelect h{k->req("seconds", data::json::as_f32), k->req("seat", data::json::as_u8), k->req("lineup", lineup)};
        return k->done(U{std::move(h)});
    }
    case 9: {
        auto k = fields_of(v, {"seat", "hero"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Picked p{k->req("seat", data::json::as_u8), k->req("hero", data::json::as_string)};
        return k->done(U{std::move(p)});
    }
    case 10: return U{U::WaitingForServer{}};
    case 11: {
        auto k = fields_of(v, {"match_id", "seat", "server", "token", "lineup"});
        if (!k) return core::unexpected(std::move(k.error()));
        U::Connect c{k->req("match_id", data::json::as_u64), k->req("seat", data::json::as_u8), k->req("server", data::json::as_string),
                     k->req("token", data::json::as_string), k->req("lineup", lineup)};
        return k->done(U{std::move(c)});
    }
    default: {
        auto k = fields_of(v, {"match_id", "winner"});
        if (!k) return core::unexpected(std::move(k.error()));
        // A match may end without a winner: the key can be absent, and `winner` then stays empty.
        U::Ended e{k->req("match_id", data::json::as_u64), k->opt("winner", data::json::as_u8)};
        return k->done(U{e});
    }
    }
}

}  // namespace

// Relies on the alternatives standing in table order: a `Queue` has index 1 and so gives "queue".
std::string_view request_type(const ClientRequest& r) { return request_types[r.value.index()]; }
std::string_view update_type(const ClientUpdate& u) { return update_types[u.value.index()]; }

data::json::Read<ClientRequest> read_request(std::string_view text) {
    auto v = data::json::parse(text);
    if (!v) return core::unexpected(std::move(v.error()));
    auto kind = kind_of(*v, request_types);
    if (!kind) return core::unexpected(std::move(kind.error()));
    return request_of(*v, *kind);
}

data::json::Read<ClientUpdate> read_update(std::string_view text) {
    auto v = data::json::parse(text);
    if (!v) return core::unexpected(std::move(v.error()));
    // The table has to be the one `update_of` is numbered by: index 1 means "refused" here but
    // "queue" among the requests.
    auto kind = kind_of(*v, update_types);
    if (!kind) return core::unexpected(std::move(kind.error()));
    return update_of(*v, *kind);
}

}  // namespace protocol::lobby
