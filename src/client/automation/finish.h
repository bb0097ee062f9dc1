// The end of a mode that writes pictures: once its last picture is ordered
// and its own wait is over, it ends when every picture has been reported
// written, with status 0, or 1 when one could not be written. A picture the
// renderer never reports ends it with 1 after `limit` seconds.
//
//   if (auto status = client::automation::finish_status(sheet.outputs, waited, 60.0, "client::gearsheet"))
//       exit.write(*status == 0 ? AppExit::success() : AppExit::error(*status));
#pragma once

#include <optional>
#include <string_view>

#include "client/automation/outputs.h"

namespace client::automation {

// None while pictures are on their way and less than `limit` seconds have
// passed; else the status, with every failure (and every picture still
// missing) logged at error level under `target`.
std::optional<int> finish_status(const Outputs& outputs, double waited, double limit, std::string_view target);

}  // namespace client::automation
