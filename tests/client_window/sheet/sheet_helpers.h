// The game the sheets' tests plan with: the shipped data.
#pragma once

#include "client/config/game.h"

namespace sheet_test {

const client::config::Game& game();

}  // namespace sheet_test
