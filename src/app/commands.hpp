// The IPC commands, one for each name of constants/native_commands.json. Each answers its call
// exactly once; the synchronous ones before they return, the asynchronous ones from the blocking pool.
#pragma once

#include "app/framework.hpp"

namespace rx20::app {

// Synchronous: they take at most the state lock, on the calling thread.
void get_snapshot_command(Framework& framework, Invocation& call);
void clear_logs_command(Framework& framework, Invocation& call);
void preview_command_command(Framework& framework, Invocation& call);
void simulate_next_card_command(Framework& framework, Invocation& call);
void set_simulation_card_command(Framework& framework, Invocation& call);
void log_export_directory_command(Framework& framework, Invocation& call);

// Asynchronous: they read their arguments on the calling thread (a fault is answered at once), then
// the blocking work runs on the pool and the call is answered from there.
void list_ports_command(Framework& framework, Invocation& call);
void connect_device_command(Framework& framework, Invocation& call);
void disconnect_device_command(Framework& framework, Invocation& call);
void execute_command_command(Framework& framework, Invocation& call);
void save_log_export_command(Framework& framework, Invocation& call);

}  // namespace rx20::app
