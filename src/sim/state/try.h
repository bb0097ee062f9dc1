// Early return for decoders: binds `var` to the result of `expr` and returns
// its error from the enclosing function when it failed. Private to the state
// record sources.
#pragma once

#include <utility>

#include "core/result.h"

#define VH_TRY(var, expr)                                  \
    auto var = (expr);                                     \
    if (!var) return core::unexpected(std::move(var).error())
