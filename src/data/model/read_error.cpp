/*
 * Builds the text form of a path in one left-to-right pass, each key or unnamed segment writing
 * its own separator.
 */
#include "data/model/read_error.h"

namespace data::model {

std::string display(const Path& path) {
    if (path.empty()) return ".";
    std::string out;
    bool first = true;
    for (const auto& s : path) {
        switch (s.kind) {
        case Segment::Kind::Index:
            out += '[';
            out += std::to_string(s.index);
            out += ']';
            break;
        case Segment::Kind::Key:
            if (!first) out += '.';
            out += s.key;
            break;
        case Segment::Kind::Unnamed:
            if (!first) out += '.';
            out += '?';
            break;
        }
        // Set after an index too, so a key that follows a leading index gets its dot: [0].name.
        first = false;
    }
    return out;
}

}  // namespace data::model
