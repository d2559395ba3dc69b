// The one handler of every call from the front end.
#pragma once

#include "app/framework.hpp"

namespace rx20::app {

// Runs the command named exactly (byte for byte) by `call.command` and returns true; the command
// answers the call once. Returns false, leaving `call` unanswered, for a name of no command.
bool dispatch_invoke(Framework& framework, Invocation call);

}  // namespace rx20::app
