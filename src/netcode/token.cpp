/*
 * Makes connect tokens, turns them into bytes and reads them back. A token has an open part for
 * the client and a sealed part that only a holder of the token key can read, and both carry the
 * same two session keys. generate draws the keys and nonce and seals the private record;
 * write_binary and read_binary carry the whole token without opening that record; open_private
 * undoes the seal and parses it. Sealing and opening must use the same nonce, protocol id and
 * expiry, or opening fails.
 */
#include "netcode/token.h"

#include <algorithm>

namespace netcode::token {

namespace {

// The two address layouts differ only in how an IPv6 address is written.
enum class V6Form { NetworkOrder, LittleEndianGroups };

// The family's enum value is written as the type byte, and the readers accept only 1 and 2 for an
// address, so those values are part of the format. An IPv4 entry takes 1 + 4 + 2 = 7 bytes, an
// IPv6 entry 1 + 16 + 2 = 19.
void write_address(bytes::Writer& w, const Address& a, V6Form form) {
    w.u8(static_cast<std::uint8_t>(a.family));
    if (a.family == Address::Family::V4) {
        w.raw(bytes::View(a.ip.data(), 4));
    } else if (form == V6Form::NetworkOrder) {
        w.raw(bytes::View(a.ip.data(), 16));
    } else {
        // In this form the group 2001 is written as the bytes 01 20, where network order has 20
        // 01. Reading with the wrong form gives no error, only a different address.
        for (int i = 0; i < 8; ++i) w.u16(a.group(i));
    }
    w.u16(a.port);
}

// Reads the body of an address of the given type (1 or 2).
Address read_address_body(bytes::Reader& r, std::uint8_t type, V6Form form) {
    Address a;
    // Any type other than 1 is read as IPv6, so the callers reject unknown types first.
    if (type == 1) {
        a.family = Address::Family::V4;
        r.raw(a.ip.data(), 4);
    } else {
        a.family = Address::Family::V6;
        if (form == V6Form::NetworkOrder) {
            r.raw(a.ip);
        } else {
            std::array<std::uint16_t, 8> g{};
            for (auto& x : g) x = r.u16();
            // This replaces the whole address, port included, so the real port must be read
            // afterwards.
            a = Address::v6(g, 0);
        }
    }
    a.port = r.u16();
    return a;
}

std::string count_error(std::size_t n) {
    return "a connect token needs 1 to 32 server addresses, got " + std::to_string(n);
}

}  // namespace

// Names only the client id, expiry and addresses; the session keys stay out of the text.
std::string ConnectToken::describe() const {
    std::string s = "client " + std::to_string(client_id) + ", expires " + std::to_string(expire_time) + ", servers";
    for (std::size_t i = 0; i < addresses.size(); ++i) s += (i ? ", " : " ") + addresses[i].text();
    return s;
}

// These bytes are authenticated with the private part but not stored in it. Each side rebuilds
// them from the open values, so a token whose expiry was altered no longer opens.
std::array<std::uint8_t, version_bytes + 16> private_associated_data(std::uint64_t protocol_id,
                                                                     std::uint64_t expire_time) {
    bytes::Bytes out;
    bytes::Writer w(out);
    w.raw(bytes::View(reinterpret_cast<const std::uint8_t*>(version.data()), version_bytes));
    w.u64(protocol_id);
    w.u64(expire_time);
    std::array<std::uint8_t, version_bytes + 16> ad{};
    std::copy(out.begin(), out.end(), ad.begin());
    return ad;
}

std::array<std::uint8_t, private_plain_bytes> write_private(const PrivateToken& p) {
    bytes::Bytes out;
    // Reserving up front keeps the vector from growing while keys are written, which would leave
    // old copies on the heap that the wipe below cannot reach.
    out.reserve(private_plain_bytes);
    bytes::Writer w(out);
    w.u64(p.client_id);
    w.u32(static_cast<std::uint32_t>(p.timeout_s));
    w.u32(static_cast<std::uint32_t>(p.addresses.size()));
    for (const auto& a : p.addresses) write_address(w, a, V6Form::LittleEndianGroups);
    w.raw(p.client_to_server_key);
    w.raw(p.server_to_client_key);
    w.raw(p.user_data);
    // The record has a fixed size and its unused tail stays zero. With 32 IPv6 addresses the
    // header and list take 16 + 32 * 19 = 624 bytes, leaving 320 of the 944 for keys and user
    // data.
    std::array<std::uint8_t, private_plain_bytes> plain{};
    // At most 32 addresses of 19 bytes keep the record within 944 bytes.
    std::copy_n(out.begin(), std::min(out.size(), plain.size()), plain.begin());
    crypto::wipe(out);
    return plain;
}

core::Result<PrivateToken, std::string> read_private(bytes::View plain) {
    bytes::Reader r(plain);
    PrivateToken p;
    p.client_id = r.u64();
    p.timeout_s = static_cast<std::int32_t>(r.u32());
    const std::uint32_t n = r.u32();
    if (!r.ok()) return core::unexpected(std::string("the private part is cut short"));
    // Checked before the loop, which does not stop at a failed read, so that a bad count cannot
    // make it run more than max_addresses times.
    if (n < 1 || n > max_addresses) return core::unexpected(count_error(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t type = r.u8();
        // When the input ran out, the type means nothing; the loop goes on and the check after it
        // reports the record as cut short. Unlike in read_binary, type 0 is an error here.
        if (r.ok() && type != 1 && type != 2)
            return core::unexpected("server address " + std::to_string(i) + " has unknown type " +
                                    std::to_string(type));
        p.addresses.push_back(read_address_body(r, type, V6Form::LittleEndianGroups));
    }
    r.raw(p.client_to_server_key);
    r.raw(p.server_to_client_key);
    r.raw(p.user_data);
    if (!r.ok()) return core::unexpected(std::string("the private part is cut short"));
    return p;
}

Sealed seal_private(const PrivateToken& p, const crypto::TokenNonce& nonce, std::uint64_t protocol_id,
                    std::uint64_t expire_time, const crypto::Key& token_key) {
    // The sealed array is longer than the record. The record goes at the front, is encrypted in
    // place, and the space behind it takes the authentication tag.
    Sealed sealed{};
    const auto plain = write_private(p);
    std::copy(plain.begin(), plain.end(), sealed.begin());
    const auto ad = private_associated_data(protocol_id, expire_time);
    crypto::seal_x(sealed, ad, nonce, token_key);
    return sealed;
}

core::Result<PrivateToken, std::string> open_private(bytes::View sealed, const crypto::TokenNonce& nonce,
                                                     std::uint64_t expire_time, const crypto::Key& token_key,
                                                     std::uint64_t protocol_id) {
    // The copy below goes into a fixed array, so a longer input must be refused first.
    if (sealed.size() != private_bytes)
        return core::unexpected("the private part is " + std::to_string(sealed.size()) + " bytes, not 1024");
    if (!crypto::ready()) return core::unexpected(std::string("the crypto library could not start"));
    // Decryption works in place, so it runs on a copy and the caller's bytes stay sealed.
    Sealed buf{};
    std::copy(sealed.begin(), sealed.end(), buf.begin());
    const auto ad = private_associated_data(protocol_id, expire_time);
    // Fails alike for a wrong key, nonce, protocol id or expiry and for altered bytes. Success
    // proves the expiry genuine but does not compare it with a clock; that is left to the caller.
    if (!crypto::open_x(buf, ad, nonce, token_key)) {
        crypto::wipe(buf);
        return core::unexpected(std::string("the private part does not open with this key and protocol"));
    }
    auto p = read_private(bytes::View(buf.data(), private_plain_bytes));
    crypto::wipe(buf);
    return p;
}

core::Result<ConnectToken, std::string> generate(const Params& params, const crypto::Key& token_key) {
    if (!crypto::ready()) return core::unexpected(std::string("the secure random generator could not start"));
    if (params.addresses.empty() || params.addresses.size() > max_addresses)
        return core::unexpected(count_error(params.addresses.size()));
    ConnectToken t;
    t.client_id = params.client_id;
    t.protocol_id = params.protocol_id;
    t.create_time = params.create_time;
    t.expire_time = params.expire_time;
    t.timeout_s = params.timeout_s;
    t.addresses = params.addresses;
    // One key for each direction. The client takes them from the open part, the server from the
    // sealed part, so the two copies must match.
    t.client_to_server_key = crypto::random_key();
    t.server_to_client_key = crypto::random_key();
    crypto::random_bytes(t.nonce);

    PrivateToken p;
    p.client_id = params.client_id;
    p.timeout_s = params.timeout_s;
    p.addresses = params.addresses;
    p.client_to_server_key = t.client_to_server_key;
    p.server_to_client_key = t.server_to_client_key;
    p.user_data = params.user_data;
    // The nonce, protocol id and expiry are bound in here; changing them in the token afterwards
    // would make it unopenable.
    t.private_part = seal_private(p, t.nonce, params.protocol_id, params.expire_time, token_key);
    crypto::wipe(p.client_to_server_key);
    crypto::wipe(p.server_to_client_key);
    return t;
}

// The field order is the format and must match read_binary. The user data is not written openly;
// it travels only inside the private part.
core::Result<bytes::Bytes, std::string> write_binary(const ConnectToken& t) {
    if (t.addresses.empty() || t.addresses.size() > max_addresses)
        return core::unexpected(count_error(t.addresses.size()));
    bytes::Bytes out;
    bytes::Writer w(out);
    w.u64(t.client_id);
    w.raw(bytes::View(reinterpret_cast<const std::uint8_t*>(version.data()), version_bytes));
    w.u64(t.protocol_id);
    w.u64(t.create_time);
    w.u64(t.expire_time);
    w.raw(t.nonce);
    w.raw(t.private_part);
    w.u32(static_cast<std::uint32_t>(t.timeout_s));
    w.u32(static_cast<std::uint32_t>(t.addresses.size()));
    for (const auto& a : t.addresses) write_address(w, a, V6Form::NetworkOrder);
    w.raw(t.client_to_server_key);
    w.raw(t.server_to_client_key);
    return out;
}

// Checks the form only and needs no token key; the private part is copied still sealed.
core::Result<ConnectToken, std::string> read_binary(bytes::View in) {
    const auto cut = [] { return core::unexpected(std::string("the connect token is cut short")); };
    bytes::Reader r(in);
    ConnectToken t;
    t.client_id = r.u64();
    const auto v = r.view(version_bytes);
    if (!r.ok()) return cut();
    if (!std::equal(v.begin(), v.end(), version.begin(), version.end(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        return core::unexpected(std::string("the connect token is not of version 1.02"));
    t.protocol_id = r.u64();
    t.create_time = r.u64();
    t.expire_time = r.u64();
    r.raw(t.nonce);
    r.raw(t.private_part);
    t.timeout_s = static_cast<std::int32_t>(r.u32());
    const std::uint32_t n = r.u32();
    if (!r.ok()) return cut();
    if (n < 1 || n > max_addresses) return core::unexpected(count_error(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t type = r.u8();
        // Checked before the type is used, so that a failed read is not taken for an empty entry.
        if (!r.ok()) return cut();
        // Empty entries still count towards n: types 1, 0, 2 with n = 3 give two addresses.
        if (type == 0) continue;  // an empty entry has no body
        if (type != 1 && type != 2)
            return core::unexpected("server address " + std::to_string(i) + " has unknown type " +
                                    std::to_string(type));
        t.addresses.push_back(read_address_body(r, type, V6Form::NetworkOrder));
    }
    // Reached when all n entries were empty, which the count check above lets through.
    if (t.addresses.empty()) return core::unexpected(std::string("the connect token names no server address"));
    r.raw(t.client_to_server_key);
    r.raw(t.server_to_client_key);
    // Also catches input that ended inside the last address. Bytes after the keys are ignored.
    if (!r.ok()) return cut();
    return t;
}

}  // namespace netcode::token
