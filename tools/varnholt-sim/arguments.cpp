/*
 * Gives the machine's hardware threads, with an unknown count of 0 read as 1.
 */
#include "arguments.h"

#include <thread>

unsigned hardware_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}
