// Web process extension of the test build rx20-kivrel-webdriver: gives the page
// `window.__rx20CollectGarbage()`, a full JavaScript collection at once, so that a soak measurement
// reads what the page keeps rather than what waits for the engine's next collection. It returns the
// engine's heap statistics after the collection as JSON (heapSize, heapCapacity, objectCount, ...).
#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

// Exported by JavaScriptCore, declared only in its private headers.
extern "C" JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef context);
extern "C" JS_EXPORT JSObjectRef JSGetMemoryUsageStatistics(JSContextRef context);

namespace {

gchar* json_text(JSContextRef context, JSValueRef value) {
    JSStringRef json = JSValueCreateJSONString(context, value, 0, nullptr);
    const size_t capacity = JSStringGetMaximumUTF8CStringSize(json);
    auto* text = static_cast<gchar*>(g_malloc(capacity));
    JSStringGetUTF8CString(json, text, capacity);
    JSStringRelease(json);
    return text;
}

gchar* collect_garbage(gpointer page) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSGlobalContextRef context =
        webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(WEBKIT_WEB_PAGE(page)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    JSSynchronousGarbageCollectForDebugging(context);
    return json_text(context, JSGetMemoryUsageStatistics(context));
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* function = jsc_value_new_function(context, "__rx20CollectGarbage", G_CALLBACK(collect_garbage), page,
                                                nullptr, G_TYPE_STRING, 0);
    jsc_context_set_value(context, "__rx20CollectGarbage", function);
    g_object_unref(function);
    g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                     nullptr);
}
