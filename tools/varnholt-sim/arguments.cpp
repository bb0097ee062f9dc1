#include "arguments.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>

CLI::Validator whole_number(std::uint64_t max) {
    const std::string bound = std::to_string(max);
    return CLI::Validator(
        [max, bound](std::string& text) -> std::string {
            const std::string wanted = "must be a whole number from 0 to " + bound + ", is " + text;
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return wanted;
            std::uint64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc{} || end != text.data() + text.size() || v > max) return wanted;
            return {};
        },
        "0 to " + bound);
}

CLI::Validator match_minutes() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string wanted = "must be a finite number of minutes, 0 or more, is " + text;
            float v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < 0.0f) return wanted;
            return {};
        },
        "MINUTES >= 0");
}

unsigned hardware_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}
