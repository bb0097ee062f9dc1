// The client's command line as a launcher or a shortcut may pass it: the
// input split at NUL bytes into arguments, with an empty environment. A
// command line or an exit with its status and text; never a throw.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size && arguments.size() <= 64; ++i) {
        if (data[i] == 0) arguments.emplace_back();
        else arguments.back() += static_cast<char>(data[i]);
    }
    const client::Env env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    auto parsed = client::Args().parse(arguments, env);
    if (!parsed) {
        const auto& e = parsed.error();
        if (e.status == 0 ? e.out.empty() : (e.status != client::exit_usage || e.err.empty())) std::abort();
        return 0;
    }
    // The same arguments read the same way again.
    auto again = client::Args().parse(arguments, env);
    if (!again || !(*again == *parsed)) std::abort();
    return 0;
}
