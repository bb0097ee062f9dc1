/*
 * Registers a subcommand for each table entry, all of them filling the same DataArgs, and turns
 * the parse into either a pointer to the chosen entry or an exit status. What goes wrong while
 * argv is read is caught and printed here, so the caller only has to test the command pointer.
 */
#include "cli.h"

#include <exception>
#include <iostream>
#include <utility>

#include <CLI/CLI.hpp>

namespace {

void add_data_args(CLI::App& command, DataArgs& args) {
    command.add_option("DIR", args.dir, "game-data folder")->required();
    command.add_option("--override", args.overrides, "override file; may be repeated, later files win")
        ->expected(1)
        ->allow_extra_args(false)  // one file per --override, so the folder may follow it
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

Parsed read_command_line(int argc, char** argv, std::span<const Command> commands) {
    CLI::App app{"Game-data tools", "varnholt-data"};
    app.require_subcommand(1);
    Parsed parsed;
    // subs[i] stands for commands[i]; the lookup after parsing relies on both keeping the same
    // order.
    std::vector<const CLI::App*> subs;
    for (const Command& command : commands) {
        CLI::App* sub = app.add_subcommand(command.name, command.help);
        add_data_args(*sub, parsed.args);
        subs.push_back(sub);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Both help requests derive from ParseError in CLI11, so they must be caught before it, or
        // asking for help would end with exit_usage.
        parsed.exit_code = app.exit(e);
        return parsed;
    } catch (const CLI::CallForAllHelp& e) {
        parsed.exit_code = app.exit(e);
        return parsed;
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\n\n" << app.help();
        parsed.exit_code = exit_usage;
        return parsed;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        parsed.exit_code = exit_failed;
        return parsed;
    }
    // The result points into the caller's table, which must outlive it.
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (subs[i]->parsed()) parsed.command = &commands[i];
    return parsed;
}
