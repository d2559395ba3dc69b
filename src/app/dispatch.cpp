/*
 * Maps a command name to its handler through a table fixed at compile time. `dispatch_invoke`
 * searches the table from the front and runs the match on the calling thread. Compilation fails
 * when a generated command name has no row.
 */
#include "app/dispatch.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/commands.hpp"
#include "rx20/generated/native_commands.hpp"

namespace rx20::app {

namespace {

struct CommandEntry {
    std::string_view name;
    void (*run)(Framework&, Invocation&);
};

// The size comes from the generated name list, so a row too many does not compile, and a row left
// out leaves a name unanswered for the assertion below to catch.
constexpr std::array<CommandEntry, generated::native_command_names.size()> command_table{{
    {"list_ports", list_ports_command},
    {"connect_device", connect_device_command},
    {"disconnect_device", disconnect_device_command},
    {"get_snapshot", get_snapshot_command},
    {"execute_command", execute_command_command},
    {"preview_command", preview_command_command},
    {"clear_logs", clear_logs_command},
    {"save_log_export", save_log_export_command},
    {"log_export_directory", log_export_directory_command},
    {"simulate_next_card", simulate_next_card_command},
    {"set_simulation_card", set_simulation_card_command},
}};

// The table answers every name of constants/native_commands.json, which the front end calls by.
constexpr bool answers_every_native_command() {
    return std::ranges::all_of(generated::native_command_names, [](std::string_view name) {
        return std::ranges::find(command_table, name, &CommandEntry::name) != command_table.end();
    });
}
static_assert(answers_every_native_command(), "dispatch.cpp and constants/native_commands.json disagree");

}  // namespace

bool dispatch_invoke(Framework& framework, Invocation call) {
    const auto entry = std::ranges::find(command_table, std::string_view(call.command), &CommandEntry::name);
    if (entry == command_table.end()) {
        return false;
    }
    // `call` belongs to this function and dies when it returns, so a handler that answers later
    // must take what it needs out of it.
    entry->run(framework, call);
    return true;
}

}  // namespace rx20::app
