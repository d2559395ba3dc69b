/*
 * Answers web view requests for the custom scheme from the table of embedded assets. Registration
 * hands WebKit a heap-allocated source holding the table and the policy, and each request then
 * comes back to serve with that pointer. serve looks the path up, decompresses the asset and
 * passes the result to finish, which also sends the 404 and 500 answers, so errors carry the same
 * security headers as content.
 */
#include "shell/gtk/asset_scheme.hpp"

#include <string>

#include "shell/common/bridge_message.hpp"
#include "shell/common/mime_types.hpp"

namespace rx20::shell {
namespace {

// The table is held by reference and must outlive the registration, while the policy text is an
// owned copy.
struct SchemeSource {
    const AssetTable& assets;
    std::string content_policy;
};

void finish(WebKitURISchemeRequest* request, int status, std::string body, std::string_view mime,
            const std::string& content_policy) {
    // Measured before the move on the next line, which leaves body without its text.
    const auto size = static_cast<gint64>(body.size());
    auto* owned = new std::string(std::move(body));
    // The bytes borrow the string's buffer instead of copying it, and the string is deleted when
    // the last reference to them goes.
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, std::string{mime}.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", std::string{mime}.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", content_policy.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    // The response takes ownership of the headers, so they are not released below.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& source = *static_cast<const SchemeSource*>(data);
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    // A URI that is_app_uri rejects never reaches the table and gets the same 404 as an unknown
    // path.
    const EmbeddedAsset* asset =
        is_app_uri(uri) ? source.assets.find(webkit_uri_scheme_request_get_path(request)) : nullptr;
    if (asset == nullptr) {
        finish(request, 404, "Not found", "text/plain; charset=utf-8", source.content_policy);
        return;
    }
    auto plain = decompress(*asset);
    if (!plain) {
        finish(request, 500, plain.error(), "text/plain; charset=utf-8", source.content_policy);
        return;
    }
    finish(request, 200, std::move(*plain), mime_type_for(asset->path), source.content_policy);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets, std::string_view content_policy) {
    // Owned by the registration from the next call on; WebKit runs the deleter when it drops the
    // handler.
    auto* source = new SchemeSource{assets, std::string{content_policy}};
    webkit_web_context_register_uri_scheme(
        context, asset_scheme, serve, source, [](gpointer data) { delete static_cast<SchemeSource*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, asset_scheme);
}

}  // namespace rx20::shell
