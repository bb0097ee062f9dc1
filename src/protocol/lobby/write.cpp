/*
 * Builds the JSON text of a client request: the opening brace and the tag come first, then a
 * visitor appends the fields of the alternative held, and the closing brace ends it. The tag comes
 * from the same name table the reader uses.
 */
#include "data/json/write.h"
#include "protocol/lobby/messages.h"

namespace protocol::lobby {

namespace {

struct Writer {
    std::string& out;

    // The leading comma is right only because "type" has already been written; a field put before
    // it would break the JSON.
    void field(std::string_view key) {
        out.push_back(',');
        data::json::append_key(out, key);
    }

    void operator()(const ClientRequest::Hello& h) {
        field("name");
        data::json::append_string(out, h.name);
        // The key is always there, null when the profile holds no id.
        field("player");
        if (h.player) data::json::append_string(out, *h.player);
        else out += "null";
        field("protocol");
        data::json::append_u64(out, h.protocol);
        field("data");
        data::json::append_u64(out, h.data);
    }
    void operator()(const ClientRequest::Queue& q) {
        // Left out, not null, when the profile has no bot fill time.
        if (!q.bots_after_s) return;
        field("bots_after_s");
        data::json::append_f32(out, *q.bots_after_s);
    }
    // Kinds without data add nothing, so the tag is the whole object.
    void operator()(const ClientRequest::Leave&) {}
    void operator()(const ClientRequest::Accept&) {}
    void operator()(const ClientRequest::Decline&) {}
    void operator()(const ClientRequest::Pick& p) {
        field("hero");
        data::json::append_string(out, p.hero);
    }
};

}  // namespace

std::string write_request(const ClientRequest& r) {
    std::string out = "{";
    data::json::append_key(out, "type");
    data::json::append_string(out, request_type(r));
    std::visit(Writer{out}, r.value);
    out.push_back('}');
    return out;
}

}  // namespace protocol::lobby
