// The review files a modder or a converter writes: the demo look, the demo
// scene, its camera paths and the kit's model list. Any bytes give a record
// or an error, and what a record plans (shot names, file names, the
// gallery, a look's camera) never leaves its folder or breaks the page.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/kit/catalog/layout.h"
#include "client/kit/demo/dressing.h"
#include "client/kit/demo/files.h"
#include "client/kit/demo/plan.h"

namespace {

namespace demo = client::kit::demo;

void check_name(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name.empty() || name.front() == '.')
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto look = demo::parse_as<demo::DemoLook>(text)) {
        (void)demo::finish_of(*look);
        (void)demo::camera_effects(*look);
        (void)demo::sun_shadows(*look);
    }
    (void)demo::parse_as<demo::SceneFile>(text);
    if (auto paths = demo::parse_as<demo::Paths>(text)) {
        const auto plan = demo::plan(demo::shots(*paths, {}), 2);
        std::vector<std::string> names;
        for (const demo::Entry& e : plan) {
            check_name(e.shot.name);
            names.push_back(e.shot.name);
        }
        const std::string page = demo::gallery_page(names);
        // Inserted names are escaped: the page has exactly its own tags.
        std::size_t opens = 0;
        for (char c : page) opens += c == '<';
        if (opens != 8 + 5 * names.size()) std::abort();
    }
    if (auto models = client::kit::demo::parse_as<client::kit::catalog::Models>(text)) {
        const auto names = client::kit::catalog::select(*models, {});
        for (std::size_t i = 0; i < names.size() && i < 64; ++i)
            (void)client::kit::catalog::frame(client::kit::catalog::place(i), models->at(names[i]), names[i]);
    }
    return 0;
}
