// Build step: turns a file's bytes into a C++ source and header, so that
// compiled materials travel inside the program without an assembler.
//
//   varnholt-embed NAME INPUT OUT.cpp OUT.h
//
// The header declares `std::span<const std::uint8_t> embedded::NAME()`.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: varnholt-embed NAME INPUT OUT.cpp OUT.h\n";
        return 2;
    }
    const std::string name = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "varnholt-embed: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::ofstream cpp(argv[3], std::ios::binary);
    cpp << "// Generated from " << argv[2] << "; do not edit.\n#include <cstddef>\n#include <cstdint>\n#include <span>\n\n"
        << "namespace {\nalignas(8) const std::uint8_t bytes[] = {\n";
    char buf[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%u,", static_cast<unsigned>(bytes[i]));
        cpp << buf << ((i % 24 == 23) ? "\n" : "");
    }
    if (bytes.empty()) cpp << "0";
    cpp << "\n};\n}  // namespace\n\nnamespace embedded {\nstd::span<const std::uint8_t> " << name
        << "() { return {bytes, " << bytes.size() << "u}; }\n}  // namespace embedded\n";

    std::ofstream h(argv[4], std::ios::binary);
    h << "// Generated; do not edit.\n#pragma once\n#include <cstdint>\n#include <span>\n\nnamespace embedded {\n"
      << "std::span<const std::uint8_t> " << name << "();\n}  // namespace embedded\n";
    if (!cpp || !h) {
        std::cerr << "varnholt-embed: cannot write the output\n";
        return 1;
    }
    return 0;
}
