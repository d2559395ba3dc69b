/*
 * Lets a WebDriver session take over the web view that already exists. allow_automation opens the
 * context to automation and connects a handler; when a session starts, that handler describes the
 * application to it and arranges for its request for a view to be met with the existing one.
 */
#include "shell/gtk/automation.hpp"

#include <cstdio>
#include <string>

namespace rx20::shell {
namespace {

// Shared by both signal handlers and owned by the "automation-started" connection, which deletes
// it on disconnection; view is a bare pointer that takes no reference.
struct Driven {
    WebKitWebView* view;
    std::string name;
    std::string version;
};

WebKitWebView* hand_over_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Driven*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const auto& driven = *static_cast<Driven*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, driven.name.c_str());
    guint64 major = 0, minor = 0, micro = 0;
    // Parts that are not matched keep their zero, so "1.4" is reported as 1.4.0.
    std::sscanf(driven.version.c_str(), "%lu.%lu.%lu", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), data);
}

// The web processes load the test build's extensions (a collection on demand, for soak
// measurements) from the folder `web-extensions` beside this executable, and nothing else there.
void load_extensions_beside_executable(WebKitWebContext* context) {
    // Resolves to the running binary itself, so the folder found does not depend on the working
    // directory.
    gchar* executable = g_file_read_link("/proc/self/exe", nullptr);
    if (executable == nullptr) return;
    gchar* folder = g_path_get_dirname(executable);
    gchar* extensions = g_build_filename(folder, "web-extensions", nullptr);
    webkit_web_context_set_web_extensions_directory(context, extensions);
    g_free(extensions);
    g_free(folder);
    g_free(executable);
}

}  // namespace

bool automation_build() { return true; }

void allow_automation(WebKitWebContext* context, WebKitWebView* view, const ProductInfo& product) {
    auto* driven = new Driven{view, std::string{product.package_name}, std::string{product.version}};
    webkit_web_context_set_automation_allowed(context, TRUE);
    load_extensions_beside_executable(context);
    g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started), driven,
                          [](gpointer data, GClosure*) { delete static_cast<Driven*>(data); }, GConnectFlags{});
}

}  // namespace rx20::shell
