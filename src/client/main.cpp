// The game client. Until the window exists this is start-up only: it parses
// the command line, loads the game data, reads the profile and prints what
// it resolved, one line per input.
//
//   varnholt [--data DIR] [--override FILE,...] [--profile DIR] [--local] ...   (see --help)
//
// Exit status: 0 after a normal end and after --help; 1 when the game data
// cannot be loaded ("error: ..." on standard error); 2 for a malformed
// command line.
#include <iostream>
#include <string>
#include <vector>

#include "client/env.h"
#include "client/startup.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto started = client::start(arguments, client::process_env(), client::executable_path());
    if (!started) {
        std::cout << started.error().out << std::flush;
        std::cerr << started.error().err << std::flush;
        return started.error().status;
    }
    std::cout << client::describe(*started) << std::flush;
    return 0;
}
