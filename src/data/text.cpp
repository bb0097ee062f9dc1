#include "data/text.h"

#include "core/bin.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace data::text {

core::Result<std::string, std::string> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec) return core::unexpected(ec.message());
    if (std::filesystem::is_directory(status))
        return core::unexpected(std::make_error_code(std::errc::is_a_directory).message());
    try {
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            int e = errno ? errno : EIO;
            return core::unexpected(std::generic_category().message(e));
        }
        std::string out;
        in.seekg(0, std::ios::end);
        const auto size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > 0 && in) {
            out.resize(static_cast<std::size_t>(size));
            in.read(out.data(), static_cast<std::streamsize>(size));
            out.resize(static_cast<std::size_t>(in.gcount()));
        } else {
            // Not seekable (a pipe, say): read what comes.
            in.clear();
            out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (in.bad()) return core::unexpected(std::generic_category().message(EIO));
        if (!core::bin::valid_utf8(out)) return core::unexpected(std::string("not valid UTF-8 text"));
        return out;
    } catch (const std::bad_alloc&) {
        return core::unexpected(std::generic_category().message(ENOMEM));
    } catch (const std::exception& e) {
        return core::unexpected(std::string(e.what()));
    }
}

Position position(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    Position pos;
    for (std::size_t i = 0; i < offset; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++pos.line;
            pos.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++pos.column;
        }
    }
    return pos;
}

std::string at(std::string_view text, std::size_t offset) {
    Position p = position(text, offset);
    return " at line " + std::to_string(p.line) + " column " + std::to_string(p.column);
}

}  // namespace data::text
