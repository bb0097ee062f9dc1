// Why a game-data load failed. Each variant owns its texts, so an error can
// outlive the files and trees it came from; the display text is what the
// client prints before it ends.
//
//   auto loaded = data::load::load(dir, overrides);
//   if (!loaded) std::cerr << "error: " << loaded.error().message() << '\n';
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace data::error {

// A file that cannot be read as text: "cannot read {path}: {source}".
struct Read {
    std::filesystem::path path;
    std::string source;  // the system's error text
    bool operator==(const Read&) const = default;
};

// A design or override file that is not valid TOML: "{path}: {source}".
struct Toml {
    std::filesystem::path path;
    std::string source;  // the TOML reader's error text
    bool operator==(const Toml&) const = default;
};

// A JSON file that cannot be parsed: "{path}: {source}". The reference table
// reports its own faults as Baseline, so no load step raises this today.
struct Json {
    std::filesystem::path path;
    std::string source;
    bool operator==(const Json&) const = default;
};

// A fault of the reference unit table: "Kesh baseline: {message}".
struct Baseline {
    std::string message;
    bool operator==(const Baseline&) const = default;
};

// A unit that cannot be resolved against the reference table:
// "unit {name}: {message}".
struct Unit {
    std::string name;  // the unit's key in the units table
    std::string message;
    bool operator==(const Unit&) const = default;
};

// A value of the merged data that is wrong where it stands: "{path}: {message}"
// with the dotted path of the offending value.
struct Field {
    std::string path;
    std::string message;
    bool operator==(const Field&) const = default;
};

struct DataError {
    // In this order; the index is the variant's number.
    std::variant<Read, Toml, Json, Baseline, Unit, Field> detail;

    DataError(Read e) : detail(std::move(e)) {}
    DataError(Toml e) : detail(std::move(e)) {}
    DataError(Json e) : detail(std::move(e)) {}
    DataError(Baseline e) : detail(std::move(e)) {}
    DataError(Unit e) : detail(std::move(e)) {}
    DataError(Field e) : detail(std::move(e)) {}

    template <class E>
    bool is() const {
        return std::holds_alternative<E>(detail);
    }
    template <class E>
    const E& as() const {
        return std::get<E>(detail);
    }

    // The display text.
    std::string message() const;
    bool operator==(const DataError&) const = default;
};

std::string to_string(const DataError& e);

}  // namespace data::error
