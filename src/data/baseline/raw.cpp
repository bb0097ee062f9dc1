#include "data/baseline/raw.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "data/model/codec.h"
#include "data/text.h"

namespace data::baseline::raw {

namespace {

// A reader over the whole text that knows the shape it expects, so a value of
// the wrong kind is reported where it stands. Every reading function returns
// false after recording the first fault; nothing is read after it.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // byte-order mark some editors write
    }

    bool file(RawFile& out) {
        if (!record_file(out)) return false;
        ws();
        if (i_ < s_.size()) return fail("trailing characters", i_);
        return true;
    }

    std::string error() const { return message_ + text::at(s_, where_); }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    std::string message_;
    std::size_t where_ = 0;

    bool fail(std::string message, std::size_t at) {
        message_ = std::move(message);
        where_ = at;
        return false;
    }
    bool end_of_input() { return fail("unexpected end of input", s_.size()); }

    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Skips white space and demands that something follows.
    bool more() {
        ws();
        return i_ < s_.size() || end_of_input();
    }

    // ---- syntax ----

    static void append_utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(std::uint32_t& out) {
        out = 0;
        for (int k = 0; k < 4; ++k) {
            if (i_ >= s_.size()) return end_of_input();
            char c = s_[i_];
            std::uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("invalid escape", i_);
            out = out * 16 + d;
            ++i_;
        }
        return true;
    }

    // A string starting at the current quote.
    bool string(std::string& out) {
        out.clear();
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) return end_of_input();
            char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string", i_);
            if (c != '\\') {
                std::size_t run = i_;
                while (run < s_.size() && s_[run] != '"' && s_[run] != '\\' && static_cast<unsigned char>(s_[run]) >= 0x20)
                    ++run;
                out.append(s_.substr(i_, run - i_));
                i_ = run;
                continue;
            }
            std::size_t escape = i_++;
            if (i_ >= s_.size()) return end_of_input();
            switch (s_[i_++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone surrogate in unicode escape", escape);
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low;
                    if (s_.substr(i_, 2) != "\\u") return fail("lone surrogate in unicode escape", escape);
                    i_ += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate in unicode escape", escape);
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default: return fail("invalid escape", escape);
            }
        }
    }

    bool digits() {
        std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }

    // A number by the JSON grammar; `integral` when it has no fraction or
    // exponent.
    bool number(double& out, bool& integral, std::string_view& spelled) {
        std::size_t start = i_;
        if (s_[i_] == '-') ++i_;
        if (i_ < s_.size() && s_[i_] == '0') ++i_;
        else if (!digits()) return fail("invalid number", start);
        integral = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            integral = false;
            if (!digits()) return fail("invalid number", start);
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            integral = false;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return fail("invalid number", start);
        }
        spelled = s_.substr(start, i_ - start);
        auto [end, ec] = std::from_chars(spelled.data(), spelled.data() + spelled.size(), out);
        if (ec == std::errc::result_out_of_range) {
            // Too small to hold is zero (or nearly); too large is an error.
            std::string copy(spelled);
            out = std::strtod(copy.c_str(), nullptr);
            if (out == HUGE_VAL || out == -HUGE_VAL) return fail("number out of range", start);
        } else if (ec != std::errc() || end != spelled.data() + spelled.size()) {
            return fail("invalid number", start);
        }
        return true;
    }

    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return fail("expected a value", i_);
        i_ += word.size();
        return true;
    }

    // A key then `:`, with white space around; the current character should
    // be the key's opening quote.
    bool key(std::string& out) {
        if (s_[i_] != '"') return fail("expected a string key", i_);
        if (!string(out)) return false;
        if (!more()) return false;
        if (s_[i_] != ':') return fail("expected `:`", i_);
        ++i_;
        return true;
    }

    // Skips one value of any shape. Iterative, so no nesting depth can
    // exhaust the stack.
    bool skip_value() {
        std::vector<char> open;  // the closing brackets still awaited
        std::string scratch;
        for (;;) {
            if (!more()) return false;
            char c = s_[i_];
            bool done = true;
            if (c == '{' || c == '[') {
                char close = c == '{' ? '}' : ']';
                ++i_;
                if (!more()) return false;
                if (s_[i_] == close) {
                    ++i_;
                } else {
                    open.push_back(close);
                    if (close == '}' && !key(scratch)) return false;
                    done = false;
                }
            } else if (c == '"') {
                if (!string(scratch)) return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                double d;
                bool integral;
                std::string_view spelled;
                if (!number(d, integral, spelled)) return false;
            } else if (c == 't') {
                if (!literal("true")) return false;
            } else if (c == 'f') {
                if (!literal("false")) return false;
            } else if (c == 'n') {
                if (!literal("null")) return false;
            } else {
                return fail("expected a value", i_);
            }
            if (!done) continue;
            // After a complete value: close what ends here, up to the next
            // value to read.
            for (;;) {
                if (open.empty()) return true;
                if (!more()) return false;
                char close = open.back();
                if (s_[i_] == close) {
                    ++i_;
                    open.pop_back();
                    continue;
                }
                if (s_[i_] != ',') return fail(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`", i_);
                ++i_;
                if (!more()) return false;
                if (s_[i_] == close) return fail("trailing comma", i_);
                if (close == '}' && !key(scratch)) return false;
                break;
            }
        }
    }

    // What stands at the current place, in the wording of read errors.
    bool wrong_type(std::string_view expected) {
        std::size_t start = i_;
        char c = s_[i_];
        tree::Value found;
        if (c == '"') {
            std::string t;
            if (!string(t)) return false;
            found = tree::Value(std::move(t));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            double d;
            bool integral;
            std::string_view spelled;
            if (!number(d, integral, spelled)) return false;
            found = tree::Value(d);
            std::int64_t si;
            std::uint64_t ui;
            const char* b = spelled.data();
            const char* e = b + spelled.size();
            if (integral && spelled[0] != '-' && std::from_chars(b, e, ui).ec == std::errc()) found = tree::Value(ui);
            else if (integral && std::from_chars(b, e, si).ec == std::errc()) found = tree::Value(si);
        } else if (c == 't' || c == 'f') {
            if (!literal(c == 't' ? "true" : "false")) return false;
            found = tree::Value(c == 't');
        } else if (c == 'n') {
            if (!literal("null")) return false;
        } else if (c == '[') {
            found = tree::Value::array();
        } else if (c == '{') {
            found = tree::Value::table();
        } else {
            return fail("expected a value", i_);
        }
        return fail("invalid type: " + model::codec::found(found) + ", expected " + std::string(expected), start);
    }

    // ---- shapes ----

    bool text(std::string& out) {
        if (!more()) return false;
        if (s_[i_] != '"') return wrong_type("a string");
        return string(out);
    }

    bool num(double& out) {
        if (!more()) return false;
        char c = s_[i_];
        if (c != '-' && (c < '0' || c > '9')) return wrong_type("a number");
        bool integral;
        std::string_view spelled;
        return number(out, integral, spelled);
    }

    // A keyed map; `entry` reads the value of each key. A key given twice
    // is read twice, and the caller keeps the last value.
    template <class F>
    bool map(F&& entry) {
        if (!more()) return false;
        if (s_[i_] != '{') return wrong_type("a map");
        ++i_;
        if (!more()) return false;
        if (s_[i_] == '}') {
            ++i_;
            return true;
        }
        std::string k;
        for (;;) {
            if (!key(k)) return false;
            if (!entry(k)) return false;
            if (!more()) return false;
            if (s_[i_] == '}') {
                ++i_;
                return true;
            }
            if (s_[i_] != ',') return fail("expected `,` or `}`", i_);
            ++i_;
            if (!more()) return false;
            if (s_[i_] == '}') return fail("trailing comma", i_);
        }
    }

    template <class F>
    bool list(F&& element) {
        if (!more()) return false;
        if (s_[i_] != '[') return wrong_type("a sequence");
        ++i_;
        if (!more()) return false;
        if (s_[i_] == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            if (!element()) return false;
            if (!more()) return false;
            if (s_[i_] == ']') {
                ++i_;
                return true;
            }
            if (s_[i_] != ',') return fail("expected `,` or `]`", i_);
            ++i_;
            if (!more()) return false;
            if (s_[i_] == ']') return fail("trailing comma", i_);
        }
    }

    struct Key {
        std::string_view name;
        bool required;
    };

    // A record, as an object of its keys or as an array of its values in
    // declared order; `field(i)` reads the value of key number i.
    template <std::size_t N>
    bool record(std::string_view name, const std::array<Key, N>& keys, const std::function<bool(std::size_t)>& field) {
        if (!more()) return false;
        std::string expected = "struct " + std::string(name);
        if (s_[i_] == '{') return record_object(keys, field);
        if (s_[i_] == '[') return record_array(expected, keys, field);
        return wrong_type(expected);
    }

    template <std::size_t N>
    bool record_object(const std::array<Key, N>& keys, const std::function<bool(std::size_t)>& field) {
        std::array<bool, N> seen{};
        ++i_;
        std::string k;
        if (!more()) return false;
        bool first = true;
        for (;;) {
            if (s_[i_] == '}') {
                std::size_t close = i_++;
                for (std::size_t f = 0; f < N; ++f)
                    if (keys[f].required && !seen[f])
                        return fail("missing field `" + std::string(keys[f].name) + "`", close);
                return true;
            }
            if (!first) {
                if (s_[i_] != ',') return fail("expected `,` or `}`", i_);
                ++i_;
                if (!more()) return false;
                if (s_[i_] == '}') return fail("trailing comma", i_);
            }
            first = false;
            std::size_t key_at = i_;
            if (!key(k)) return false;
            std::size_t f = 0;
            while (f < N && keys[f].name != k) ++f;
            if (f == N) {
                if (!skip_value()) return false;
            } else {
                if (seen[f]) return fail("duplicate field `" + k + "`", key_at);
                seen[f] = true;
                if (!field(f)) return false;
            }
            if (!more()) return false;
        }
    }

    template <std::size_t N>
    bool record_array(const std::string& expected, const std::array<Key, N>& keys,
                      const std::function<bool(std::size_t)>& field) {
        ++i_;
        std::size_t count = 0;
        if (!more()) return false;
        while (s_[i_] != ']') {
            if (count > 0) {
                if (s_[i_] != ',') return fail("expected `,` or `]`", i_);
                ++i_;
                if (!more()) return false;
                if (s_[i_] == ']') return fail("trailing comma", i_);
            }
            if (count < N ? !field(count) : !skip_value()) return false;
            ++count;
            if (!more()) return false;
        }
        std::size_t close = i_++;
        if (count > N)
            return fail("invalid length " + std::to_string(count) + ", expected fewer elements in array", close);
        for (std::size_t f = count; f < N; ++f)
            if (keys[f].required)
                return fail("invalid length " + std::to_string(f) + ", expected " + expected + " with " +
                                std::to_string(N) + (N == 1 ? " element" : " elements"),
                            close);
        return true;
    }

    // ---- records ----

    bool record_bonus(RawBonus& out) {
        static constexpr std::array<Key, 2> keys{{{"vs", true}, {"multiplier", true}}};
        return record("RawBonus", keys, [&](std::size_t f) { return f == 0 ? text(out.vs) : num(out.multiplier); });
    }

    template <class T, class F>
    bool keyed(std::map<std::string, T>& out, F&& read) {
        return map([&](const std::string& k) {
            T value{};
            if (!read(value)) return false;
            out.insert_or_assign(k, std::move(value));
            return true;
        });
    }

    bool numbers(std::map<std::string, double>& out) {
        return keyed(out, [&](double& d) { return num(d); });
    }

    bool record_unit(RawUnit& u) {
        static constexpr std::array<Key, 18> keys{{{"name", true},
                                                   {"type", true},
                                                   {"food", false},
                                                   {"wood", false},
                                                   {"gold", false},
                                                   {"favor", false},
                                                   {"pop", true},
                                                   {"hp", true},
                                                   {"hack_armor", true},
                                                   {"pierce_armor", true},
                                                   {"crush_armor", true},
                                                   {"speed", true},
                                                   {"los", true},
                                                   {"size", true},
                                                   {"attacks", true},
                                                   {"bonus", false},
                                                   {"rof", false},
                                                   {"range", false}}};
        double* scalars[] = {&u.food,         &u.wood,        &u.gold,  &u.favor, &u.pop, &u.hp,
                             &u.hack_armor,   &u.pierce_armor, &u.crush_armor, &u.speed, &u.los, &u.size};
        return record("RawUnit", keys, [&](std::size_t f) {
            switch (f) {
            case 0: return text(u.name);
            case 1: return text(u.type);
            case 14: return keyed(u.attacks, [&](std::map<std::string, double>& damage) { return numbers(damage); });
            case 15:
                return keyed(u.bonus, [&](std::vector<RawBonus>& bonuses) {
                    return list([&] {
                        bonuses.emplace_back();
                        return record_bonus(bonuses.back());
                    });
                });
            case 16: return numbers(u.rof);
            case 17: return numbers(u.range);
            default: return num(*scalars[f - 2]);
            }
        });
    }

    bool record_faction(RawFaction& out) {
        static constexpr std::array<Key, 1> keys{{{"units", true}}};
        return record("RawFaction", keys, [&](std::size_t) { return keyed(out.units, [&](RawUnit& u) { return record_unit(u); }); });
    }

    bool record_file(RawFile& out) {
        static constexpr std::array<Key, 2> keys{{{"source", true}, {"factions", true}}};
        return record("RawFile", keys, [&](std::size_t f) {
            if (f == 0) return text(out.source);
            return keyed(out.factions, [&](RawFaction& faction) { return record_faction(faction); });
        });
    }
};

}  // namespace

core::Result<RawFile, std::string> parse(std::string_view text) {
    Parser p(text);
    RawFile out;
    if (!p.file(out)) return core::unexpected(p.error());
    return out;
}

}  // namespace data::baseline::raw
