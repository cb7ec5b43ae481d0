// libcurl's entry points, loaded with the library on the first call instead of at exec.
// libcurl and what it links (two TLS stacks, LDAP, SASL, SSH) take about 13 ms to load and
// start on a small machine, all of it in front of the window; the first HTTP request of a
// session comes well after the first paint, on a worker or the transfer thread.
// Each function here has the name and signature curl.h declares, so every caller stays plain
// libcurl code and the compiler checks each signature against the header.

// The header's type-checking macros would stand in for the definitions below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "core/log.hpp"
#include "core/start_trace.hpp"

namespace {

// The soname of libcurl's ABI 4, the one the headers describe (stable since 7.16).
constexpr const char* kLibrary = "libcurl.so.4";

#define MIREVO_CURL_FUNCTIONS(X)                                                                          \
  X(curl_global_init) X(curl_free) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)             \
  X(curl_easy_getinfo) X(curl_easy_perform) X(curl_easy_pause) X(curl_easy_strerror) X(curl_slist_append) \
  X(curl_slist_free_all) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle)                \
  X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_wakeup)              \
  X(curl_multi_info_read) X(curl_share_init) X(curl_share_cleanup) X(curl_share_setopt) X(curl_url)       \
  X(curl_url_cleanup) X(curl_url_dup) X(curl_url_get) X(curl_url_set) X(curl_url_strerror)

struct Curl {
#define MIREVO_CURL_SLOT(name) decltype(&::name) name = nullptr;
  MIREVO_CURL_FUNCTIONS(MIREVO_CURL_SLOT)
#undef MIREVO_CURL_SLOT
};

[[noreturn]] void missing(const std::string& what) {
  // Like a library missing at exec: the package depends on it, so nothing can carry on.
  mirevo::log_error("the HTTP client library " + std::string(kLibrary) + " cannot be used: " + what);
  std::abort();
}

Curl load() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) missing(dlerror());
  Curl curl;
#define MIREVO_CURL_RESOLVE(name)                                              \
  curl.name = reinterpret_cast<decltype(curl.name)>(dlsym(library, #name)); \
  if (curl.name == nullptr) missing(#name " is missing");
  MIREVO_CURL_FUNCTIONS(MIREVO_CURL_RESOLVE)
#undef MIREVO_CURL_RESOLVE
  // Once, before any other call, as libcurl asks; a magic static makes it once per process.
  if (const CURLcode ready = curl.curl_global_init(CURL_GLOBAL_DEFAULT); ready != CURLE_OK) {
    missing(curl.curl_easy_strerror(ready));
  }
  mirevo::start_trace("HTTP client library loaded");
  return curl;
}

const Curl& curl() {
  static const Curl loaded = load();
  return loaded;
}

}  // namespace

// The library is loaded and started by the first call to any of these, so no caller makes a
// global init of its own. Declared extern "C" again so that a
// signature that drifts from the header fails to compile instead of adding an overload.
// Hidden, as the toolkit has the executable export its symbols: libcurl calls its own entry
// points through the dynamic linker, and must reach itself, not these.
#define HIDDEN __attribute__((visibility("hidden")))
// The header makes the last named parameter of the variadic ones an enum, which clang flags
// for va_start; an enum of int range is passed as an int, as libcurl's own definitions rely on.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif
extern "C" {

HIDDEN void curl_free(void* p) { curl().curl_free(p); }

HIDDEN CURL* curl_easy_init() { return curl().curl_easy_init(); }
HIDDEN void curl_easy_cleanup(CURL* easy) { curl().curl_easy_cleanup(easy); }
HIDDEN CURLcode curl_easy_perform(CURL* easy) { return curl().curl_easy_perform(easy); }
HIDDEN CURLcode curl_easy_pause(CURL* easy, int bitmask) { return curl().curl_easy_pause(easy, bitmask); }
HIDDEN const char* curl_easy_strerror(CURLcode code) { return curl().curl_easy_strerror(code); }

// The option's number tells the type of its one argument, as it does inside libcurl.
HIDDEN CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = curl().curl_easy_setopt(easy, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = curl().curl_easy_setopt(easy, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = curl().curl_easy_setopt(easy, option, va_arg(args, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = curl().curl_easy_setopt(easy, option, va_arg(args, curl_off_t));
  } else {
    result = curl().curl_easy_setopt(easy, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

// Every kind of information is given a pointer to fill.
HIDDEN CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  va_list args;
  va_start(args, info);
  void* where = va_arg(args, void*);
  va_end(args);
  return curl().curl_easy_getinfo(easy, info, where);
}

HIDDEN curl_slist* curl_slist_append(curl_slist* list, const char* text) { return curl().curl_slist_append(list, text); }
HIDDEN void curl_slist_free_all(curl_slist* list) { curl().curl_slist_free_all(list); }

HIDDEN CURLM* curl_multi_init() { return curl().curl_multi_init(); }
HIDDEN CURLMcode curl_multi_cleanup(CURLM* multi) { return curl().curl_multi_cleanup(multi); }
HIDDEN CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { return curl().curl_multi_add_handle(multi, easy); }
HIDDEN CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) { return curl().curl_multi_remove_handle(multi, easy); }
HIDDEN CURLMcode curl_multi_perform(CURLM* multi, int* running) { return curl().curl_multi_perform(multi, running); }
HIDDEN CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned count, int timeout_ms, int* ready) {
  return curl().curl_multi_poll(multi, extra, count, timeout_ms, ready);
}
HIDDEN CURLMcode curl_multi_wakeup(CURLM* multi) { return curl().curl_multi_wakeup(multi); }
HIDDEN CURLMsg* curl_multi_info_read(CURLM* multi, int* left) { return curl().curl_multi_info_read(multi, left); }

HIDDEN CURLSH* curl_share_init() { return curl().curl_share_init(); }
HIDDEN CURLSHcode curl_share_cleanup(CURLSH* share) { return curl().curl_share_cleanup(share); }

HIDDEN CURLSHcode(curl_share_setopt)(CURLSH* share, CURLSHoption option, ...) {
  va_list args;
  va_start(args, option);
  CURLSHcode result = CURLSHE_BAD_OPTION;
  switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:
      result = curl().curl_share_setopt(share, option, va_arg(args, int));
      break;
    case CURLSHOPT_LOCKFUNC:
      result = curl().curl_share_setopt(share, option, va_arg(args, curl_lock_function));
      break;
    case CURLSHOPT_UNLOCKFUNC:
      result = curl().curl_share_setopt(share, option, va_arg(args, curl_unlock_function));
      break;
    case CURLSHOPT_USERDATA:
      result = curl().curl_share_setopt(share, option, va_arg(args, void*));
      break;
    default:
      break;
  }
  va_end(args);
  return result;
}

HIDDEN CURLU* curl_url() { return curl().curl_url(); }
HIDDEN void curl_url_cleanup(CURLU* url) { curl().curl_url_cleanup(url); }
HIDDEN CURLU* curl_url_dup(CURLU* url) { return curl().curl_url_dup(url); }
HIDDEN CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned flags) {
  return curl().curl_url_get(url, part, text, flags);
}
HIDDEN CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned flags) {
  return curl().curl_url_set(url, part, text, flags);
}
HIDDEN const char* curl_url_strerror(CURLUcode code) { return curl().curl_url_strerror(code); }

}  // extern "C"
