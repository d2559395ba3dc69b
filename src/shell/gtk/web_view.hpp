// The web view that shows the front end: its own persistent data folder, the asset scheme, the
// bridge script, the refusals of foreign navigation, new windows and dropped files, GTK's file
// chooser only while it cannot block, and the downloads the page offers, saved into the Downloads
// folder with word to the page of where they went.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "shell/common/application_context.hpp"
#include "shell/common/download_notice.hpp"

namespace rx20::shell {

using DownloadFolder = std::function<std::optional<std::filesystem::path>()>;

class WebView {
public:
    // `context` must outlive the view; downloads are saved into the folder `downloads` names.
    WebView(const ApplicationContext& context, const std::string& bridge_script, DownloadFolder downloads);
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    [[nodiscard]] WebKitWebView* widget() const { return view_; }
    [[nodiscard]] WebKitUserContentManager* content() const { return content_; }

    void load(std::string_view relative_url);

    // Runs the page's resize listeners.
    void notify_resized();

private:
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self);
    static void on_download_failed(WebKitDownload* download, GError* error, gpointer self);
    static void on_download_finished(WebKitDownload* download, gpointer self);
    static void mark_failed(WebKitDownload* download);

    // Cancels a download that cannot be saved and tells the page why.
    void refuse_download(WebKitDownload* download, const DownloadNotice& why);
    // Tells the page where a download went, or why it went nowhere.
    void tell_page(const DownloadNotice& notice);

    DownloadFolder downloads_;
    WebKitWebContext* web_context_;
    WebKitUserContentManager* content_;
    WebKitWebView* view_;
};

}  // namespace rx20::shell
