/*
 * Starts the application in a fixed order: the environment for child processes, the builder with
 * its managed object and command handler, the context, then the event loop. The context is built
 * on a temporary thread with a larger stack while the caller waits, so the two never work at the
 * same time. A failed thread start, context or build prints one line to stderr and exits the
 * process.
 */
#include "shell/gtk/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <pthread.h>

#include "app/core_framework.hpp"
#include "app/dispatch.hpp"
#include "shell/gtk/application.hpp"
#include "shell/gtk/web_process_environment.hpp"

namespace rx20::shell {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;
constexpr int fatal_exit_code = 101;

[[noreturn]] void fatal(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(fatal_exit_code);
}

// Lives on the waiting caller's stack; a context still empty after the join is how the thread
// reports failure.
struct ContextJob {
    std::optional<ApplicationContext> context;
};

void* build_context_job(void* data) {
    auto& job = *static_cast<ContextJob*>(data);
    if (auto context = build_context(AssetTable{embedded_assets()})) {
        job.context.emplace(std::move(*context));
    }
    return nullptr;
}

// The pthread calls return their error code and do not set errno, so the code is passed in; on
// Linux 11 gives "Resource temporarily unavailable (os error 11)".
std::string os_error(int code) {
    return std::string{std::strerror(code)} + " (os error " + std::to_string(code) + ")";
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
ApplicationContext build_context_on_own_thread() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, context_stack_size);
    ContextJob job;
    pthread_t thread{};
    if (error == 0) {
        error = pthread_create(&thread, &attributes, build_context_job, &job);
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        fatal("unable to create thread with 8MiB stack: " + os_error(error));
    }
    // The thread writes into the local job, so it must have ended before job is read or goes out
    // of scope.
    pthread_join(thread, nullptr);
    if (!job.context) {
        fatal("failed to create the generated application context");
    }
    return std::move(*job.context);
}

// The run-event handler: at exit, disconnects the device service and ignores the outcome.
void on_run_event(Application& application, RunEvent event) {
    if (event != RunEvent::Exit) {
        return;
    }
    (void)application.managed().service().disconnect();
}

}  // namespace

void run() {
    // Comes first because a child process gets its copy of the environment when it starts, and
    // because setenv must not run while another thread reads the environment.
    prepare_web_process_environment();
    ApplicationBuilder builder;
    builder.manage(std::make_shared<app::CoreFramework>());
    builder.invoke_handler(&app::dispatch_invoke);
    auto application = builder.build(build_context_on_own_thread());
    if (!application) {
        fatal("Unable to initialize RX-20 Kivrel: " + application.error());
    }
    (*application)->run(&on_run_event);
}

}  // namespace rx20::shell
