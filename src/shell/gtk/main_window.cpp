/*
 * Builds the top-level window around the web view and turns GTK events into resizing, dragging and
 * state notices. Pointer events on the view are examined first: those in the border zone start a
 * resize or change the cursor, and the others go on to the page. A press that goes on is
 * remembered, because start_dragging needs it when a move is asked for afterwards. Size and window
 * state are cached from events, and on_state_change_ is called when they change. Positions are
 * exchanged in physical pixels, while GTK works in logical ones.
 */
#include "shell/gtk/main_window.hpp"

#include <cmath>

#include <gdk/gdkx.h>

namespace rx20::shell {
namespace {

constexpr double resize_border = 5.0;  // logical pixels along each edge

// Reading and moving positions is offered on X11 only; outer_position and set_position return
// no_positions elsewhere.
bool can_place_windows() { return GDK_IS_X11_DISPLAY(gdk_display_get_default()); }

constexpr std::string_view no_positions =
    "This desktop does not let programs read or set window positions (Wayland).";

GdkPixbuf* load_png(std::span<const unsigned char> png) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    GdkPixbuf* pixbuf = nullptr;
    // The close must succeed too, since it is what reports a truncated image; on failure the
    // result stays null and the constructor sets no icon.
    if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The loader owns the pixbuf, so a reference is taken before the loader is released; the
        // caller must drop it.
        g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return pixbuf;
}

const char* cursor_name(GdkWindowEdge edge) {
    switch (edge) {
        case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
        case GDK_WINDOW_EDGE_NORTH: return "n-resize";
        case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
        case GDK_WINDOW_EDGE_WEST: return "w-resize";
        case GDK_WINDOW_EDGE_EAST: return "e-resize";
        case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
        case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
        case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
    }
    return "default";
}

}  // namespace

MainWindow::MainWindow(const WindowSettings& settings, std::span<const unsigned char> icon_png, WebKitWebView* view,
                       std::function<void()> on_state_change)
    : window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))), view_(view),
      on_state_change_(std::move(on_state_change)) {
    gtk_window_set_title(window_, std::string{settings.title}.c_str());
    gtk_window_set_default_size(window_, settings.width, settings.height);
    GdkGeometry limits{};
    limits.min_width = settings.min_width;
    limits.min_height = settings.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window_, settings.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_decorated(window_, settings.decorations);
    gtk_window_set_resizable(window_, settings.resizable);
    gtk_window_set_deletable(window_, settings.closable);
    if (GdkPixbuf* icon = load_png(icon_png)) {
        gtk_window_set_default_icon(icon);
        gtk_window_set_icon(window_, icon);
        g_object_unref(icon);
    }
    // Scales channels from 0..255 to the 0..1 that GDK expects, so 255 becomes 1.0 and 51 becomes
    // 0.2.
    const GdkRGBA background{settings.background.red / 255.0, settings.background.green / 255.0,
                             settings.background.blue / 255.0, settings.background.alpha / 255.0};
    webkit_web_view_set_background_color(view_, &background);

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // Without these masks the view's GDK window might not deliver the motion and press events that
    // the handlers below rely on.
    gtk_widget_add_events(GTK_WIDGET(view_), GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(on_title), this);
}

void MainWindow::show() {
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

std::optional<GdkWindowEdge> MainWindow::edge_at(double x, double y) const {
    // A window that fills the screen has no edges to drag, so its border pixels belong to the
    // page.
    if (is_maximized() || is_fullscreen()) {
        return std::nullopt;
    }
    const double width = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
    const double height = gtk_widget_get_allocated_height(GTK_WIDGET(view_));
    // Coordinates are relative to the view. At a width of 800, x = 4.9 is west, x = 795 is east
    // and x = 794.9 is neither.
    const bool west = x < resize_border, east = x >= width - resize_border;
    const bool north = y < resize_border, south = y >= height - resize_border;
    // Top and bottom are tested first so that corners win over plain sides: x = 2, y = 2 gives
    // north-west, not west.
    if (north) {
        return west ? GDK_WINDOW_EDGE_NORTH_WEST : east ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH;
    }
    if (south) {
        return west ? GDK_WINDOW_EDGE_SOUTH_WEST : east ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH;
    }
    if (west) {
        return GDK_WINDOW_EDGE_WEST;
    }
    if (east) {
        return GDK_WINDOW_EDGE_EAST;
    }
    return std::nullopt;
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& window = *static_cast<MainWindow*>(self);
    // GDK sends extra double and triple press events after the ordinary ones; they must neither
    // start a resize nor replace the remembered press.
    if (event->type != GDK_BUTTON_PRESS) {
        return FALSE;
    }
    if (const auto edge = window.edge_at(event->x, event->y); edge && event->button == GDK_BUTTON_PRIMARY) {
        gtk_window_begin_resize_drag(window.window_, *edge, static_cast<gint>(event->button),
                                     static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
        // Stops the event here, so the page does not see a press that began a resize.
        return TRUE;
    }
    // Kept in root coordinates with button and time, as the window manager needs them to take over
    // the pointer in start_dragging.
    window.last_press_ = Press{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root),
                               event->time};
    return FALSE;
}

gboolean MainWindow::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto& window = *static_cast<MainWindow*>(self);
    const auto edge = window.edge_at(event->x, event->y);
    // Away from the border the cursor is left to the page, except for the first motion after
    // leaving the zone, which must still clear the resize cursor.
    if (!edge && !window.in_resize_zone_) {
        return FALSE;
    }
    GdkWindow* surface = gtk_widget_get_window(widget);
    // A null cursor removes the one set here, so the surface falls back to its parent's.
    GdkCursor* cursor = edge ? gdk_cursor_new_from_name(gdk_window_get_display(surface), cursor_name(*edge)) : nullptr;
    gdk_window_set_cursor(surface, cursor);
    if (cursor != nullptr) {
        g_object_unref(cursor);
    }
    window.in_resize_zone_ = edge.has_value();
    // Motion inside the zone is withheld from the page, which could otherwise set its own cursor
    // over the resize one.
    return edge.has_value();
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto& window = *static_cast<MainWindow*>(self);
    // Configure events also arrive when the window only moves; comparing with the cached size
    // keeps those from being reported.
    if (event->width != window.width_ || event->height != window.height_) {
        window.width_ = event->width;
        window.height_ = event->height;
        window.on_state_change_();
    }
    return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto& window = *static_cast<MainWindow*>(self);
    // Stored before the callback runs, so that is_fullscreen already gives the new answer there.
    window.state_ = event->new_window_state;
    constexpr auto watched = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED;
    // Changes of other state bits, such as focus, are stored but not reported.
    if ((event->changed_mask & watched) != 0) {
        window.on_state_change_();
    }
    return FALSE;
}

void MainWindow::on_title(WebKitWebView* view, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(view);
    // A page without a title leaves the window's current one in place.
    if (title != nullptr && *title != '\0') {
        gtk_window_set_title(static_cast<MainWindow*>(self)->window_, title);
    }
}

bool MainWindow::is_maximized() const { return gtk_window_is_maximized(window_) != FALSE; }

bool MainWindow::is_fullscreen() const { return (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0; }

int MainWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

std::expected<PhysicalPosition, std::string> MainWindow::outer_position() const {
    if (!can_place_windows()) {
        return std::unexpected(std::string{no_positions});
    }
    int x = 0, y = 0;
    gtk_window_get_position(window_, &x, &y);
    // Logical to physical: x = 100 at scale 2 is returned as 200.
    return PhysicalPosition{x * scale_factor(), y * scale_factor()};
}

std::expected<void, std::string> MainWindow::set_position(PhysicalPosition position) {
    if (!can_place_windows()) {
        return std::unexpected(std::string{no_positions});
    }
    // A double, so that the division keeps its fraction for rounding: 301 at scale 2 is 150.5 and
    // moves the window to 151.
    const double scale = scale_factor();
    gtk_window_move(window_, static_cast<int>(std::lround(position.x / scale)),
                    static_cast<int>(std::lround(position.y / scale)));
    return {};
}

std::expected<void, std::string> MainWindow::start_dragging() {
    // Only presses that on_button_press passed on to the page count; one that started a resize is
    // not stored.
    if (!last_press_) {
        return std::unexpected(std::string{"There is no pointer press to drag the window from."});
    }
    gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_->button), last_press_->x_root,
                               last_press_->y_root, last_press_->time);
    return {};
}

void MainWindow::minimize() { gtk_window_iconify(window_); }

void MainWindow::unminimize() { gtk_window_deiconify(window_); }

void MainWindow::toggle_maximize() {
    if (is_maximized()) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

// Asks for closing as the title bar button does, so a "delete-event" handler can still prevent it.
void MainWindow::close() { gtk_window_close(window_); }

void MainWindow::set_size(int width, int height) { gtk_window_resize(window_, width, height); }

void MainWindow::set_title(const std::string& title) { gtk_window_set_title(window_, title.c_str()); }

}  // namespace rx20::shell
