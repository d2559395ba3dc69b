// Drives the command layer from a line protocol instead of a window. Each input line is one call,
// {"id": <any JSON>, "cmd": "<command name>", "args": <JSON value, {} when absent>}; each answer is
// one output line, {"id": <the same>, "ok": true, "value": <result>} or
// {"id": <the same>, "ok": false, "error": <rejection>}, written as the call completes.
#pragma once

#include <istream>
#include <ostream>

#include "app/framework.hpp"

namespace rx20::headless {

// Serves calls until the end of `in`, or until an answer could not be written to `out` (no line
// read after that is served), waits for the calls still running, then disconnects the service as
// the program does at exit. Returns the process exit code, 0.
int run_headless(app::Framework& framework, std::istream& in, std::ostream& out);

}  // namespace rx20::headless
