// Every model the island's dressing names is in the pack: asset-pack names
// in moba/models.json with their model file, art props in one of the prop
// folders with their side file. A renamed model fails here instead of
// leaving the island bare.
#include <gtest/gtest.h>

#include <string>

#include "art_helpers.h"
#include "client/island/props/models.h"

namespace {

using art_test::pack;
using art_test::strict;

TEST(ArtIsland, EveryDressingModelIsInThePack) {
    const auto sizes = strict(art_test::file("moba/models.json"));
    const auto names = client::island::props::every_model();
    EXPECT_GT(names.size(), 100u);
    for (const auto name : names) {
        const std::string n(name);
        SCOPED_TRACE(n);
        if (n.front() >= 'A' && n.front() <= 'Z') {
            EXPECT_TRUE(sizes.contains(n));
            EXPECT_TRUE(pack().files.contains("moba/models/" + n + ".glb"));
            continue;
        }
        int found = 0;
        for (const char* folder : {"structures", "nature", "props"}) {
            const std::string stem = std::string(folder) + "/" + n;
            if (pack().files.contains(stem + ".glb")) {
                ++found;
                EXPECT_TRUE(pack().files.contains(stem + ".json"));
            }
        }
        EXPECT_EQ(found, 1) << "in exactly one prop folder";
    }
}

}  // namespace
