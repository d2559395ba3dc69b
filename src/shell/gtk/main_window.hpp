// The one native window: undecorated, with resize zones along its edges, hosting the web view.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/common/application_context.hpp"

namespace rx20::shell {

struct PhysicalPosition {
    int x, y;
};

class MainWindow {
public:
    // Creates the window (not yet shown) around `view`; `on_state_change` runs after every change
    // of its size or of its maximised, minimised or fullscreen state.
    MainWindow(const WindowSettings& settings, std::span<const unsigned char> icon_png, WebKitWebView* view,
               std::function<void()> on_state_change);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void show();
    [[nodiscard]] GtkWindow* widget() const { return window_; }

    [[nodiscard]] bool is_maximized() const;
    [[nodiscard]] bool is_fullscreen() const;
    [[nodiscard]] int scale_factor() const;
    [[nodiscard]] std::expected<PhysicalPosition, std::string> outer_position() const;
    std::expected<void, std::string> set_position(PhysicalPosition position);
    std::expected<void, std::string> start_dragging();
    void minimize();
    void unminimize();
    void toggle_maximize();
    void close();
    void set_size(int width, int height);
    void set_title(const std::string& title);

private:
    struct Press {
        guint button;
        int x_root, y_root;
        guint32 time;
    };

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    // The window title follows the page's title; an empty one leaves it as it was.
    static void on_title(WebKitWebView* view, GParamSpec*, gpointer self);
    [[nodiscard]] std::optional<GdkWindowEdge> edge_at(double x, double y) const;

    GtkWindow* window_;
    WebKitWebView* view_;
    std::function<void()> on_state_change_;
    std::optional<Press> last_press_;
    GdkWindowState state_{};
    int width_ = 0, height_ = 0;
    bool in_resize_zone_ = false;
};

}  // namespace rx20::shell
