// What the commands ask of the machine they run on.
#pragma once

// The worker threads a batch may use: the machine's hardware threads (at
// least one, also when the machine does not say).
unsigned hardware_threads();
