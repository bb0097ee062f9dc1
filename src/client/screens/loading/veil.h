// On the root node of the loading veil, which lies over the first moments
// of a match; the pipeline warm-up runs only while one exists.
#pragma once

namespace client::screens::loading {

struct LoadingVeil {};

}  // namespace client::screens::loading
