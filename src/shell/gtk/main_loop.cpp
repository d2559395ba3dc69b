/*
 * Wraps a task in a one-time GLib source that owns it.
 */
#include "shell/gtk/main_loop.hpp"

#include <glib.h>

namespace rx20::shell {
namespace {

gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    // Makes the task run once; removing the source then calls delete_task.
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main_loop(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

}  // namespace rx20::shell
