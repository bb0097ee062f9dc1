// The game client: parses the command line, loads the game data, reads the
// profile, opens the window and runs the application until it closes.
//
//   varnholt [--data DIR] [--override FILE,...] [--profile DIR] [--local] ...   (see --help)
//
// Exit status: 0 after a normal end (the window closed, SIGINT or SIGTERM)
// and after --help; 1 when the game data cannot be loaded, the backend
// setting is wrong or the window cannot be opened ("error: ..." on standard
// error), or the application ends with an error; 2 for a malformed command
// line.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "client/env.h"
#include "client/net/local.h"
#include "client/run.h"
#include "client/startup.h"
#include "logging/logging.h"
#include "netclient/lobby/link.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto started = client::start(arguments, client::process_env(), client::executable_path());
    if (!started) {
        std::cout << started.error().out << std::flush;
        std::cerr << started.error().err << std::flush;
        return started.error().status;
    }
    std::istringstream resolved(client::describe(*started));
    for (std::string line; std::getline(resolved, line);) logging::info("client", line);
    const int status = client::run(std::move(*started));
    // The local server disconnects its bots' opponents and the lobby hears
    // a close frame; then no thread of ours runs any more.
    client::net::local::stop_servers();
    netclient::lobby::finish_links(std::chrono::seconds(1));
    // The libraries' own threads and statics are not ours to order: the
    // process ends here once the log is out.
    std::cout << std::flush;
    logging::flush();
    std::quick_exit(status);
}
