#pragma once

#include <array>
#include <atomic>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/runtime.hpp"
#include "http/cookie_file.hpp"
#include "http/curl_handles.hpp"

namespace mirevo::http {

// The process's one cookie jar: libcurl's cookie engine behind a share handle that every
// request uses, persisted as ".cookies" in the cache folder.
// Threads: libcurl takes share_locks_[CURL_LOCK_DATA_COOKIE] to read cookies for a request,
// store a response's cookies and list them for a save; raw_mutex_ guards raw_texts_;
// handle_mutex_ guards handle_ (the easy handle used to load and list cookies); write_mutex_
// lets one save write the file at a time, so an older snapshot never overwrites a newer one.
class CookieJar : public std::enable_shared_from_this<CookieJar> {
 public:
  // Creates the cache folder (with its parents) and the file when missing, and reads the
  // cookies, which the first request puts into libcurl. An empty or unreadable file gives an
  // empty jar. The error gives the system's reason for a folder or file that cannot be
  // created or opened.
  [[nodiscard]] static std::expected<std::shared_ptr<CookieJar>, std::string> open(const std::string& cache_dir,
                                                                                  Runtime& runtime);

  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;
  ~CookieJar();

  // Makes `easy` read and store cookies in this jar.
  void attach(CURL* easy);

  // Keeps the Set-Cookie texts of a response from `host`, so the file holds each cookie as
  // its header said it.
  void note_set_cookies(std::string_view host, const std::vector<std::string>& headers);

  // Writes the file soon, on the runtime; a save that has not started yet covers this one.
  void schedule_save();
  // Writes the file now and returns when it is written (the exit save).
  [[nodiscard]] std::expected<void, std::string> save_now();

  // The unexpired cookies that carry an expiry, as the file holds them.
  [[nodiscard]] std::vector<FileCookie> snapshot();

 private:
  CookieJar(std::string path, Runtime& runtime);
  // libcurl's side of the jar (the share, the listing handle, the file's cookies in it) is
  // made by the first request or listing, so opening the jar loads no library. False when
  // libcurl could not make it.
  bool engine();
  void attach_to_share(CURL* easy) const;
  void load(const std::vector<FileCookie>& cookies);
  void run_scheduled_save();

  using RawKey = std::tuple<std::string, std::string, std::string>;  // domain, name, value

  std::string path_;
  Runtime& runtime_;
  std::vector<FileCookie> from_file_;  // until engine() takes them
  std::once_flag engine_made_;
  std::atomic<bool> engine_ready_ = false;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
  CurlSharePtr share_;
  std::mutex handle_mutex_;
  CurlEasyPtr handle_;
  std::mutex raw_mutex_;
  std::map<RawKey, std::string> raw_texts_;
  std::mutex save_mutex_;
  bool save_queued_ = false;
  std::mutex write_mutex_;
};

}  // namespace mirevo::http
