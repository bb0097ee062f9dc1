#include "data/load/toml_tree.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

#include "core/bin.h"
#include "data/text.h"

namespace data::load::toml_tree {

namespace {

bool bare(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == ':';
}

std::size_t skip_string_from(std::string_view s, std::size_t i);

// Skips the string that starts at s[i] (a quote) and returns the offset just
// past it, never past the text's end (an escape may be its last byte).
// Unterminated strings end at the line end (single-line) or the text's end;
// the TOML reader reports them.
std::size_t skip_string(std::string_view s, std::size_t i) { return std::min(skip_string_from(s, i), s.size()); }

std::size_t skip_string_from(std::string_view s, std::size_t i) {
    char q = s[i];
    bool basic = q == '"';
    if (s.substr(i, 3) == std::string_view(basic ? "\"\"\"" : "'''")) {
        i += 3;
        while (i < s.size()) {
            if (basic && s[i] == '\\') {
                i += 2;
                continue;
            }
            if (s[i] == q && s.substr(i, 3) == std::string_view(basic ? "\"\"\"" : "'''")) {
                i += 3;
                // Up to two more quotes belong to the content ("""a"""" ends in a quote).
                for (int k = 0; k < 2 && i < s.size() && s[i] == q; ++k) ++i;
                return i;
            }
            ++i;
        }
        return i;
    }
    ++i;
    while (i < s.size() && s[i] != '\n') {
        if (basic && s[i] == '\\') {
            i += 2;
            continue;
        }
        if (s[i] == q) return i + 1;
        ++i;
    }
    return i;
}

// The TOML reader recurses once per key of a dotted key or table header, with
// no limit of its own, so a long enough key overflows the stack. This scan
// over-estimates how deep the document nests (header keys, dotted keys and
// open inline tables and arrays) and returns where it first passes the limit,
// or npos. It only counts: syntax is left to the reader.
std::size_t too_deep(std::string_view s) {
    std::vector<int> open;  // depth added by each open inline table or array
    int open_depth = 0;
    int header = 0;   // parts of the current table header
    int run = 0;      // parts of the dotted key (or value) being read
    int pending = 0;  // parts of the key before the last `=`
    bool after_dot = false, line_start = true, in_header = false, double_header = false;
    auto reset = [&] {
        run = 0;
        after_dot = false;
    };
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '\n') {
            line_start = true;
            reset();
            pending = 0;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        bool at_line_start = line_start;
        line_start = false;
        std::size_t start = i;
        if (c == '"' || c == '\'' || bare(c)) {
            if (c == '"' || c == '\'') i = skip_string(s, i);
            else
                while (i < s.size() && bare(s[i])) ++i;
            run = after_dot ? run + 1 : 1;
            after_dot = false;
            if ((in_header ? 0 : header) + open_depth + run > max_depth) return start;
            continue;
        }
        ++i;
        switch (c) {
        case '.': after_dot = true; break;
        case '[':
            if (at_line_start && open.empty()) {
                in_header = true;
                double_header = i < s.size() && s[i] == '[';
                if (double_header) ++i;
                reset();
                break;
            }
            [[fallthrough]];
        case '{':
            open.push_back(pending + 1);
            open_depth += pending + 1;
            if (header + open_depth > max_depth) return start;
            pending = 0;
            reset();
            break;
        case ']':
            if (in_header) {
                header = run + (double_header ? 1 : 0);
                in_header = false;
                if (double_header && i < s.size() && s[i] == ']') ++i;
                reset();
                break;
            }
            [[fallthrough]];
        case '}':
            if (!open.empty()) {
                open_depth -= open.back();
                open.pop_back();
            }
            reset();
            break;
        case '=':
            pending = run;
            reset();
            break;
        default:
            pending = c == ',' ? 0 : pending;
            reset();
            break;
        }
    }
    return std::string_view::npos;
}

// TOML allows characters past ASCII only inside strings and comments, and
// control characters (other than tab, and line ends) nowhere. The TOML reader
// does not check either on every path and misbehaves on some of them, so
// such text is refused here, before the reader sees it. Returns the error
// text with its place, or nothing.
std::optional<std::string> stray_character(std::string_view s) {
    auto control = [](unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F; };
    auto control_error = [&](std::size_t at) {
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto c = static_cast<unsigned char>(s[at]);
        return std::string("control character U+00") + hex[c >> 4] + hex[c & 0xF] + " is not allowed" +
               text::at(s, at);
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\'') {
            const std::size_t end = skip_string(s, i);
            for (std::size_t k = i; k < end; ++k)
                if (control(static_cast<unsigned char>(s[k]))) return control_error(k);
            i = end;
        } else if (c == '#') {
            for (; i < s.size() && s[i] != '\n'; ++i)
                if (control(static_cast<unsigned char>(s[i]))) return control_error(i);
        } else if (control(c)) {
            return control_error(i);
        } else if (c >= 0x80) {
            return "characters past ASCII are allowed only in strings and comments" + text::at(s, i);
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

tree::Value convert(const ::toml::node& n);

tree::Value convert_table(const ::toml::table& t) {
    tree::Table out;
    for (const auto& [key, value] : t) out.insert_or_assign(std::string(key.str()), convert(value));
    return tree::Value(std::move(out));
}

template <class T>
std::string shown(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

tree::Value convert(const ::toml::node& n) {
    switch (n.type()) {
    case ::toml::node_type::table: return convert_table(*n.as_table());
    case ::toml::node_type::array: {
        tree::Array out;
        for (const auto& e : *n.as_array()) out.push_back(convert(e));
        return tree::Value(std::move(out));
    }
    case ::toml::node_type::string: return tree::Value(n.as_string()->get());
    case ::toml::node_type::integer: return tree::Value(std::int64_t{n.as_integer()->get()});
    case ::toml::node_type::floating_point: return tree::Value(n.as_floating_point()->get());
    case ::toml::node_type::boolean: return tree::Value(n.as_boolean()->get());
    case ::toml::node_type::date: return tree::Value(shown(n.as_date()->get()));
    case ::toml::node_type::time: return tree::Value(shown(n.as_time()->get()));
    case ::toml::node_type::date_time: return tree::Value(shown(n.as_date_time()->get()));
    case ::toml::node_type::none: break;
    }
    return tree::Value();
}

}  // namespace

core::Result<tree::Value, std::string> parse(std::string_view text) {
    if (!core::bin::valid_utf8(text)) return core::unexpected(std::string("not valid UTF-8 text"));
    if (auto stray = stray_character(text)) return core::unexpected(std::move(*stray));
    if (std::size_t at = too_deep(text); at != std::string_view::npos)
        return core::unexpected("nested deeper than " + std::to_string(max_depth) + " levels" + text::at(text, at));
    try {
        ::toml::table doc = ::toml::parse(text);
        return convert_table(doc);
    } catch (const ::toml::parse_error& e) {
        const auto& where = e.source().begin;
        return core::unexpected(std::string(e.description()) + " at line " + std::to_string(where.line) + " column " +
                                std::to_string(where.column));
    } catch (const std::exception& e) {
        return core::unexpected(std::string(e.what()));
    }
}

}  // namespace data::load::toml_tree
