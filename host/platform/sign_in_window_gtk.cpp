#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "core/log.hpp"
#include "platform/glib_handles.hpp"
#include "platform/main_thread.hpp"
#include "platform/sign_in_window.hpp"

namespace mirevo::platform {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 720;

struct SignIn {
  GtkWidget* window = nullptr;
  GObjectPtr<WebKitWebContext> context;  // a context of its own, so nothing is shared with the app's pages
  WebKitCookieManager* cookies = nullptr;  // the context's
  gulong cookies_changed = 0;
  std::string site_url;
  SignInCallbacks callbacks;
  bool closed_by_host = false;
  unsigned generation = 0;
};

// The open sign-in window, if any. Main thread only.
SignIn* g_sign_in = nullptr;
// Tells a cookie lookup that finishes late which window asked for it.
unsigned g_generation = 0;

// A cookie lookup in flight. The cookie manager dies badly when it outlives its data manager,
// and the lookup's task holds the cookie manager until just after its callback: so the lookup
// holds the context (which holds the data manager) until the main loop is next idle.
struct CookieLookup {
  unsigned generation;
  GObjectPtr<WebKitWebContext> context;
};

void on_cookies(GObject* source, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<CookieLookup*>(data);
  g_idle_add_once([](gpointer done) { delete static_cast<CookieLookup*>(done); }, lookup);
  GErrorPtr error;
  GListOf<SoupCookie, soup_cookie_free> list(
      webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, out(error)));
  if (error) return;
  std::vector<std::pair<std::string, std::string>> cookies;
  for (GList* item = list.get(); item != nullptr; item = item->next) {
    auto* cookie = static_cast<SoupCookie*>(item->data);
    cookies.emplace_back(soup_cookie_get_name(cookie), soup_cookie_get_value(cookie));
  }
  list.reset();
  if (g_sign_in == nullptr || g_sign_in->generation != lookup->generation || g_sign_in->closed_by_host) return;
  if (g_sign_in->callbacks.cookies_changed) g_sign_in->callbacks.cookies_changed(std::move(cookies));
}

void look_at_cookies(SignIn& sign_in) {
  auto* lookup = new CookieLookup{sign_in.generation,
                                  GObjectPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_ref(sign_in.context.get())))};
  webkit_cookie_manager_get_cookies(sign_in.cookies, sign_in.site_url.c_str(), nullptr, on_cookies, lookup);
}

void on_cookies_changed(WebKitCookieManager*, gpointer data) {
  if (g_sign_in == data) look_at_cookies(*g_sign_in);
}

// A page that sets its cookies from script may finish loading before the cookie store says so.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED && g_sign_in == data) look_at_cookies(*g_sign_in);
}

bool is_web_address(const char* uri) {
  return uri != nullptr && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://") ||
                            std::strcmp(uri, "about:blank") == 0);
}

// Pages of any web origin (login providers), in this one view; nothing else.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // What the view cannot show would become a download.
    if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  if (!is_web_address(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
  log_warn("refused a download in the sign-in window");
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* sign_in = static_cast<SignIn*>(data);
  if (g_sign_in == sign_in) g_sign_in = nullptr;
  const bool by_user = !sign_in->closed_by_host;
  SignInCallbacks callbacks = std::move(sign_in->callbacks);
  g_signal_handler_disconnect(sign_in->cookies, sign_in->cookies_changed);
  // The view holds its own reference to the context until it goes.
  delete sign_in;
  if (by_user && callbacks.closed_by_user) callbacks.closed_by_user();
}

void open_on_main(std::string title, std::string login_url, std::string site_url, SignInCallbacks callbacks) {
  if (g_sign_in != nullptr) {
    gtk_window_present(GTK_WINDOW(g_sign_in->window));
    return;
  }
  auto* sign_in = new SignIn;
  sign_in->site_url = std::move(site_url);
  sign_in->callbacks = std::move(callbacks);
  sign_in->generation = ++g_generation;

  // In memory only: its cookies, storage and caches never reach the disk.
  {
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
    sign_in->context.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    sign_in->cookies = webkit_website_data_manager_get_cookie_manager(data.get());
  }  // the context holds the data manager
  sign_in->cookies_changed = g_signal_connect(sign_in->cookies, "changed", G_CALLBACK(on_cookies_changed), sign_in);
  g_signal_connect(sign_in->context.get(), "download-started", G_CALLBACK(on_download_started), nullptr);

  // No user scripts and no app scheme in this context: the page gets no bridge.
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sign_in->context.get(), nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), sign_in);

  sign_in->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(sign_in->window);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_default_size(window, kWidth, kHeight);
  if (GApplication* app = g_application_get_default(); app != nullptr && GTK_IS_APPLICATION(app)) {
    if (GtkWindow* parent = gtk_application_get_active_window(GTK_APPLICATION(app))) {
      gtk_window_set_transient_for(window, parent);
      // Quitting the app closes this window too.
      gtk_window_set_destroy_with_parent(window, TRUE);
    }
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(sign_in->window, "destroy", G_CALLBACK(on_destroy), sign_in);
  g_sign_in = sign_in;
  webkit_web_view_load_uri(view, login_url.c_str());
  gtk_widget_show_all(sign_in->window);
  gtk_window_present(window);
}

}  // namespace

void open_sign_in_window(std::string title, std::string login_url, std::string site_url, SignInCallbacks callbacks) {
  post_to_main([title = std::move(title), login_url = std::move(login_url), site_url = std::move(site_url),
                callbacks = std::move(callbacks)]() mutable {
    open_on_main(std::move(title), std::move(login_url), std::move(site_url), std::move(callbacks));
  });
}

void close_sign_in_window() {
  post_to_main([] {
    if (g_sign_in == nullptr) return;
    g_sign_in->closed_by_host = true;
    gtk_widget_destroy(g_sign_in->window);
  });
}

}  // namespace mirevo::platform
