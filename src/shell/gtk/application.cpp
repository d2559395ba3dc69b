#include "shell/gtk/application.hpp"

#include <cstdlib>

#include <gtk/gtk.h>

#include "shell/common/bridge_script.hpp"
#include "shell/gtk/glib_user_dirs.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/window_commands.hpp"

namespace rx20::shell {

// The window and everything that lives exactly as long as it.
struct Application::Window {
    Window(const ApplicationContext& context, const InvokeKey& key, app::Framework& managed, InvokeHandler handler)
        : settings(context.windows.front()),
          view(context, bridge_script(key.text()), [&managed] { return managed.download_directory(); }),
          window(settings, context.window_icon_png, view.widget(), [this] { on_state_change(); }),
          commands(window),
          bridge({key, context.permissions, std::string{settings.label}, commands, managed, std::move(handler)},
                 view.content(), view.widget()) {}

    void on_state_change() {
        if (commands.page_listens_for_resize()) {
            view.notify_resized();
        }
    }

    const WindowSettings& settings;
    WebView view;
    MainWindow window;
    WindowCommands commands;
    IpcBridge bridge;
};

Application::Application(ApplicationContext context, InvokeKey key, std::shared_ptr<app::Framework> managed,
                         InvokeHandler handler)
    : context_(std::move(context)), key_(std::move(key)), managed_(std::move(managed)),
      handler_(std::move(handler)) {}

Application::~Application() = default;

void Application::run(RunEventHandler on_event) {
    window_ = std::make_unique<Window>(context_, key_, *managed_, handler_);
    g_signal_connect(window_->window.widget(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    window_->view.load(window_->settings.url);
    window_->window.show();
    on_event(*this, RunEvent::Ready);
    gtk_main();
    on_event(*this, RunEvent::Exit);
    // Replies still being settled now go nowhere (the loop has ended), but the blocking work behind
    // them finishes: releasing the managed state drains its pool, so an export being written is
    // completed rather than cut off by the exit.
    window_.reset();
    managed_.reset();
    std::exit(EXIT_SUCCESS);
}

ApplicationBuilder::ApplicationBuilder() : key_(InvokeKey::generate()) {}

ApplicationBuilder& ApplicationBuilder::manage(std::shared_ptr<app::Framework> state) {
    managed_ = std::move(state);
    return *this;
}

ApplicationBuilder& ApplicationBuilder::invoke_handler(InvokeHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

std::expected<std::unique_ptr<Application>, std::string> ApplicationBuilder::build(ApplicationContext context) {
    if (!key_) {
        return std::unexpected("no invoke key: " + key_.error());
    }
    if (!managed_ || !handler_) {
        return std::unexpected(std::string{"no managed state or no invoke handler was registered"});
    }
    if (context.windows.empty()) {
        return std::unexpected(std::string{"the application context holds no window"});
    }
    g_set_prgname(std::string{context.product.package_name}.c_str());
    g_set_application_name(std::string{context.product.name}.c_str());
    // Before anything of GTK's can ask and before any other thread runs: from now on GLib never
    // reads the file (glib_user_dirs.hpp).
    load_glib_user_dirs();
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected(std::string{"GTK could not open a display"});
    }
    return std::unique_ptr<Application>(
        new Application(std::move(context), std::move(*key_), std::move(managed_), std::move(handler_)));
}

}  // namespace rx20::shell
