/*
 * Builds the web view and decides what it may load and where its downloads go. The constructor
 * sets up the context, the content manager and the view, then connects static handlers that
 * receive the object as their user data. A navigation is used, turned into a download or ignored;
 * a download then passes through its start, the choice of a destination and its end. State for one
 * download hangs on the WebKitDownload object itself, so several can run at once without sharing
 * anything but the folder callback and the page they report to.
 */
#include "shell/gtk/web_view.hpp"

#include "shell/common/bridge_message.hpp"
#include "shell/common/bridge_script.hpp"
#include "shell/common/download_notice.hpp"
#include "shell/common/staged_download.hpp"
#include "shell/gtk/asset_scheme.hpp"
#include "shell/gtk/automation.hpp"

namespace rx20::shell {
namespace {

std::string data_folder(const gchar* base, std::string_view package) {
    return (std::filesystem::path{base} / std::string{package}).string();
}

// The caller owns the returned context. The context keeps its own reference to the data manager,
// so the local one is dropped.
WebKitWebContext* new_web_context(const ProductInfo& product) {
    const auto data = data_folder(g_get_user_data_dir(), product.package_name);
    const auto cache = data_folder(g_get_user_cache_dir(), product.package_name);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    return context;
}

// The script runs at document start, before the page's own scripts, so the bridge is there when
// they first need it. It goes only into the top frame of pages under app_origin. The handler name
// registered here must be the one the message signal is connected with, or no call arrives.
WebKitUserContentManager* new_content_manager(const std::string& script) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string origin_pattern = std::string{app_origin} + "/*";
    // WebKit reads the list up to the null entry.
    const gchar* allowed[] = {origin_pattern.c_str(), nullptr};
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, std::string{bridge_handler_name}.c_str(), nullptr);
    return content;
}

// Connected with g_signal_connect_after, so it runs once the widget's own realize handling is done
// and the drop target it removes stays removed.
void refuse_dropped_files(GtkWidget* view, gpointer) { gtk_drag_dest_unset(view); }

// Set on a download that failed or was refused, whose "finished" then reports nothing.
constexpr const char* failed_mark = "rx20-download-failed";
// The download's StagedDownload, deleted with the download or once it has ended.
constexpr const char* staged_mark = "rx20-download-staged";

}  // namespace

// The web context and content manager can be given to a view only at construction, so both are
// made first, in the member order of the class. The asset scheme is registered before anything can
// be loaded through it. The signals hold a raw pointer to this object, which must therefore live
// as long as the view and context can emit them.
WebView::WebView(const ApplicationContext& context, const std::string& bridge_script, DownloadFolder downloads)
    : downloads_(std::move(downloads)), web_context_(new_web_context(context.product)),
      content_(new_content_manager(bridge_script)) {
    register_asset_scheme(web_context_, context.assets, context.content_policy);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                         content_, "is-controlled-by-automation", automation_build(), nullptr));
    allow_automation(web_context_, view_, context.product);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The page is flat: painted directly it costs about 150 MiB less in the web process than through the
    // compositor's GL buffers (software GL where there is no GPU), for no more CPU.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect_after(view_, "realize", G_CALLBACK(refuse_dropped_files), nullptr);
    // Downloads are announced by the web context, not by the view.
    g_signal_connect(web_context_, "download-started", G_CALLBACK(on_download_started), this);
}

// The separating slash is added here, so relative_url comes without one: "index.html" becomes
// app_origin + "/index.html".
void WebView::load(std::string_view relative_url) {
    const auto uri = std::string{app_origin} + "/" + std::string{relative_url};
    webkit_web_view_load_uri(view_, uri.c_str());
}

void WebView::notify_resized() {
    // The "?.()" makes the call do nothing while the page has not defined the hook, for instance
    // during loading.
    const auto script = "window." + std::string{resized_hook} + "?.()";
    // The length -1 means the script is null-terminated. There is no callback, so an error in the
    // script is not noticed here.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Returning TRUE tells WebKit the decision was made here; FALSE leaves other kinds, such as
// responses, to its default handling.
gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    auto* navigation = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(navigation));
    if (is_app_uri(uri)) {
        // A blob URI carries its origin after the five characters of "blob:", so the rest is
        // checked like an ordinary address: "blob:" + app_origin + "/id" is tested as app_origin +
        // "/id".
        webkit_policy_decision_use(decision);
    } else if (uri.starts_with("blob:") && is_app_uri(std::string_view{uri}.substr(5))) {
        webkit_policy_decision_download(decision);  // a file the page offers for download
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

void WebView::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    // With overwriting off, WebKit fails a download whose destination already exists.
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), self);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), self);
}

// The folder is asked for anew for each download. Both refusals also return TRUE, as the download
// has been cancelled and needs no destination from WebKit.
gboolean WebView::on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self) {
    auto* view = static_cast<WebView*>(self);
    const auto folder = view->downloads_();
    if (!folder) {
        view->refuse_download(download, DownloadFolderUnknown{});
        return TRUE;
    }
    auto staged = StagedDownload::begin(*folder, suggested ? suggested : "");
    if (!staged) {
        view->refuse_download(download, DownloadFolderFailed{folder->string(), staged.error()});
        return TRUE;
    }
    gchar* uri = g_filename_to_uri((*staged)->path().c_str(), nullptr, nullptr);
    webkit_download_set_destination(download, uri);
    g_free(uri);
    // Ownership moves to the download object. Replacing the entry with null, or the end of the
    // download object, runs the deleter.
    g_object_set_data_full(G_OBJECT(download), staged_mark, staged->release(),
                           [](gpointer data) { delete static_cast<StagedDownload*>(data); });
    return TRUE;
}

void WebView::on_download_failed(WebKitDownload* download, GError* error, gpointer self) {
    // The mark must be set before "finished" arrives, or that handler would go on to report an
    // outcome of its own.
    mark_failed(download);
    g_object_set_data(G_OBJECT(download), staged_mark, nullptr);  // removes what was written
    // A cancel is ours, and the page has been told why.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        static_cast<WebView*>(self)->tell_page(DownloadWriteFailed{error->message});
    }
}

void WebView::on_download_finished(WebKitDownload* download, gpointer self) {
    if (g_object_get_data(G_OBJECT(download), failed_mark) != nullptr) {
        return;  // "finished" follows "failed" too
    }
    auto* staged = static_cast<StagedDownload*>(g_object_get_data(G_OBJECT(download), staged_mark));
    if (staged == nullptr) {
        return;  // refused before anything was written
    }
    // The notice is held by value because clearing the mark on the next line deletes the staged
    // object.
    const DownloadNotice notice = staged->finish();
    g_object_set_data(G_OBJECT(download), staged_mark, nullptr);
    static_cast<WebView*>(self)->tell_page(notice);
}

void WebView::refuse_download(WebKitDownload* download, const DownloadNotice& why) {
    // Marked before the cancel, since cancelling leads to the "failed" and "finished" handlers,
    // which must stay silent about a refusal reported here.
    mark_failed(download);
    webkit_download_cancel(download);
    tell_page(why);
}

void WebView::mark_failed(WebKitDownload* download) {
    // Only non-null matters; the value is no real pointer, so no deleter is given.
    g_object_set_data(G_OBJECT(download), failed_mark, GINT_TO_POINTER(1));
}

void WebView::tell_page(const DownloadNotice& notice) {
    const auto script = download_notice_script(notice);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace rx20::shell
