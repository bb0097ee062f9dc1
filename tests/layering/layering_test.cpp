// The libraries under src/ depend on each other one way only. Every quoted
// include under src/ is an edge from the including file's library to the
// included file's library; an edge the table below does not allow fails,
// naming the file and line.
//
// A library is the longest folder of the table that holds the file. `uses`
// lists the libraries a library may include directly; what they may
// include, it may include too. A new library adds one line; a folder under
// src/ with sources and no line fails until it has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Library {
    std::string_view name;
    std::string_view folder;  // under src/
    std::string_view uses;    // names, space separated
};

constexpr Library libraries[] = {
    {"core", "core", ""},
    {"data", "data", "core"},
    {"sim", "sim", "data"},
    {"sim_bot", "sim/bot", "sim"},
    {"sim_play", "sim/play", "sim sim_bot"},
    {"netcode", "netcode", "core"},
    {"logging", "logging", "core"},
    {"protocol", "protocol", "sim netcode"},
    {"server", "server", "sim_bot sim_play protocol netcode logging"},
    {"netclient", "netclient", "sim_bot sim_play protocol netcode logging"},
    {"engine", "engine", "core logging"},
    {"render", "render", "engine"},
    {"ui_core", "ui", "engine"},
    {"ui", "ui/gpu", "ui_core render"},
    {"audio", "audio", "engine"},
    {"client", "client", "netclient server ui_core ui audio logging"},
};

namespace fs = std::filesystem;

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Library name -> every library it may include, itself included.
std::map<std::string, std::set<std::string>> allowed() {
    std::map<std::string, std::set<std::string>> direct;
    for (const Library& l : libraries) {
        auto& uses = direct[std::string(l.name)];
        for (std::string& w : words(l.uses)) uses.insert(std::move(w));
    }
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [name, uses] : direct) {
        std::set<std::string> reach{name};
        std::vector<std::string> todo(uses.begin(), uses.end());
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            if (!reach.insert(next).second) continue;
            if (const auto it = direct.find(next); it != direct.end())
                todo.insert(todo.end(), it->second.begin(), it->second.end());
        }
        out[name] = std::move(reach);
    }
    return out;
}

// The library of a path relative to src/ ("sim/bot/army.h"): the longest
// table folder that holds it.
std::optional<std::string> library_of(const std::string& relative) {
    const Library* best = nullptr;
    for (const Library& l : libraries) {
        const std::string prefix = std::string(l.folder) + "/";
        if (relative.starts_with(prefix) && (!best || l.folder.size() > best->folder.size())) best = &l;
    }
    if (!best) return std::nullopt;
    return std::string(best->name);
}

struct Finding {
    std::string where;  // file:line, relative to src/
    std::string what;
};

bool source_file(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// Every edge under `src` that the table does not allow, and every source
// file that belongs to no library, in file order.
std::vector<Finding> check(const fs::path& src) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    const auto may = allowed();
    const fs::path root = fs::weakly_canonical(src);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && source_file(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::vector<Finding> out;
    for (const fs::path& file : files) {
        const std::string self = fs::relative(file, src).generic_string();
        const std::optional<std::string> from = library_of(self);
        if (!from) {
            out.push_back({self, "belongs to no library of the layering table"});
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, quoted)) continue;
            const std::string name = m[1].str();
            // Includes are written from src/; a name beside the including
            // file is found there, as the compiler would.
            fs::path target = src / name;
            if (!fs::exists(target)) target = file.parent_path() / name;
            if (!fs::exists(target)) continue;  // not ours: a system or package header
            const std::string relative = fs::relative(fs::weakly_canonical(target), root).generic_string();
            const std::optional<std::string> to = library_of(relative);
            const std::string where = self + ":" + std::to_string(number);
            if (!to)
                out.push_back({where, "includes " + name + ", which belongs to no library of the layering table"});
            else if (!may.at(*from).contains(*to))
                out.push_back({where, *from + " may not include " + *to + " (" + name + ")"});
        }
    }
    return out;
}

std::string report(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += f.where + ": " + f.what + "\n";
    return out;
}

TEST(Layering, EveryIncludeUnderSrcIsAnAllowedEdge) {
    const fs::path src = fs::path(VARNHOLT_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    EXPECT_EQ(report(check(src)), "");
}

TEST(Layering, TheTableNamesOnlyItsOwnLibrariesAndHasNoLoop) {
    std::set<std::string> names;
    for (const Library& l : libraries) EXPECT_TRUE(names.insert(std::string(l.name)).second) << l.name;
    for (const Library& l : libraries)
        for (const std::string& used : words(l.uses)) EXPECT_TRUE(names.contains(used)) << l.name << " uses " << used;
    // A loop would let a library reach itself through another one.
    const auto may = allowed();
    for (const Library& l : libraries)
        for (const std::string& used : words(l.uses))
            EXPECT_FALSE(may.at(used).contains(std::string(l.name))) << l.name << " and " << used << " use each other";
}

// A small tree of its own, so the check is shown to find what it must.
class LayeringTree : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = fs::temp_directory_path() / ("varnholt_layering_" + test);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    std::string findings() const { return report(check(root_)); }

    fs::path root_;
};

TEST_F(LayeringTree, EdgesDownTheTablePass) {
    write("core/num.h", "#pragma once\n#include <cstdint>\n");
    write("data/load.h", "#include \"core/num.h\"\n");
    write("sim/world.h", "#include \"data/load.h\"\n#include \"core/num.h\"\n");
    write("sim/bot/think.h", "#include \"sim/world.h\"\n");
    write("sim/play/runner.h", "#include \"sim/bot/think.h\"\n#include \"core/num.h\"\n");
    write("server/main.cpp", "#include \"sim/play/runner.h\"\n#include \"toml++/toml.hpp\"\n");
    write("client/app.cpp", "#include \"sim/world.h\"\n");
    EXPECT_EQ(findings(), "");
}

TEST_F(LayeringTree, EdgesUpOrAcrossFailWithFileAndLine) {
    write("core/num.h", "#pragma once\n");
    write("data/load.h", "#pragma once\n");
    write("sim/world.h", "#pragma once\n");
    write("sim/bot/think.h", "#pragma once\n");
    write("sim/play/runner.h", "#pragma once\n");
    write("engine/window.h", "#pragma once\n");
    write("client/app.h", "#pragma once\n");
    write("core/bad.cpp", "#include \"core/num.h\"\n  #  include \"data/load.h\"\n");
    write("sim/step.cpp", "#include \"sim/world.h\"\n#include \"sim/bot/think.h\"\n");
    write("sim/bot/army.cpp", "#include \"sim/play/runner.h\"\n");
    write("sim/fog.cpp", "#include \"engine/window.h\"\n");
    write("server/main.cpp", "#include \"client/app.h\"\n");
    EXPECT_EQ(findings(),
              "core/bad.cpp:2: core may not include data (data/load.h)\n"
              "server/main.cpp:1: server may not include client (client/app.h)\n"
              "sim/bot/army.cpp:1: sim_bot may not include sim_play (sim/play/runner.h)\n"
              "sim/fog.cpp:1: sim may not include engine (engine/window.h)\n"
              "sim/step.cpp:2: sim may not include sim_bot (sim/bot/think.h)\n");
}

TEST_F(LayeringTree, NamesBesideTheFileAndUnknownFoldersAreJudgedToo) {
    write("core/num.h", "#pragma once\n");
    write("data/tree.h", "#pragma once\n");
    write("core/text.cpp", "#include \"num.h\"\n#include \"../data/tree.h\"\n");
    write("gadgets/widget.cpp", "#include \"core/num.h\"\n");
    EXPECT_EQ(findings(),
              "core/text.cpp:2: core may not include data (../data/tree.h)\n"
              "gadgets/widget.cpp: belongs to no library of the layering table\n");
}

}  // namespace
