// The desktop application: built from a builder (managed state, invoke handler) and the
// application context, then run on the main thread until its window closes.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "app/framework.hpp"
#include "shell/common/application_context.hpp"
#include "shell/common/invoke_key.hpp"
#include "shell/gtk/ipc_bridge.hpp"

namespace rx20::shell {

enum class RunEvent { Ready, Exit };

class Application;
using RunEventHandler = void (*)(Application& application, RunEvent event);

class Application {
public:
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The managed state registered with the builder.
    [[nodiscard]] app::Framework& managed() const { return *managed_; }

    // Shows the window and runs the event loop; when the window has closed, sends the exit event
    // and ends the process.
    [[noreturn]] void run(RunEventHandler on_event);

private:
    friend class ApplicationBuilder;
    struct Window;
    Application(ApplicationContext context, InvokeKey key, std::shared_ptr<app::Framework> managed,
                InvokeHandler handler);

    ApplicationContext context_;
    InvokeKey key_;
    std::shared_ptr<app::Framework> managed_;
    InvokeHandler handler_;
    std::unique_ptr<Window> window_;
};

class ApplicationBuilder {
public:
    // The defaults: a fresh invoke key from the operating system's random source.
    ApplicationBuilder();

    ApplicationBuilder& manage(std::shared_ptr<app::Framework> state);
    ApplicationBuilder& invoke_handler(InvokeHandler handler);

    // Opens the display and creates the window; the error says what failed.
    std::expected<std::unique_ptr<Application>, std::string> build(ApplicationContext context);

private:
    std::expected<InvokeKey, std::string> key_;
    std::shared_ptr<app::Framework> managed_;
    InvokeHandler handler_;
};

}  // namespace rx20::shell
