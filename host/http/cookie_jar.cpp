#include "http/cookie_jar.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "core/file_io.hpp"
#include "core/log.hpp"
#include "http/text.hpp"

namespace mirevo::http {
namespace {

using LockArray = std::array<std::mutex, CURL_LOCK_DATA_LAST>;

// The access kind is ignored, so readers exclude each other too. The share's user data must be the
// LockArray that is indexed here by the kind of data.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* locks) {
  (*static_cast<LockArray*>(locks))[static_cast<std::size_t>(data)].lock();
}
void unlock_share(CURL*, curl_lock_data data, void* locks) {
  (*static_cast<LockArray*>(locks))[static_cast<std::size_t>(data)].unlock();
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string system_reason() { return std::strerror(errno); }

}  // namespace

CookieJar::CookieJar(std::string path, Runtime& runtime) : path_(std::move(path)), runtime_(runtime) {}

// The easy handle is attached to the share, and libcurl refuses to clean up a share still in use,
// so the handle goes first. Handles passed to attach() must be gone by then too.
CookieJar::~CookieJar() {
  handle_.reset();
  share_.reset();
}

std::expected<std::shared_ptr<CookieJar>, std::string> CookieJar::open(const std::string& cache_dir, Runtime& runtime) {
  const std::string failed = "failed to initialize the http service: ";
  std::error_code error;
  std::filesystem::create_directories(cache_dir, error);
  if (error) return std::unexpected(failed + "cannot create the cache folder " + cache_dir + ": " + error.message());
  const std::string path = (std::filesystem::path(cache_dir) / ".cookies").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(failed + "cannot open " + path + ": " + system_reason());
  const std::string text = read_to_end(fd).value_or(std::string());  // unreadable: an empty jar
  ::close(fd);

  std::shared_ptr<CookieJar> jar(new CookieJar(path, runtime));
  jar->from_file_ = parse_cookie_file(text, now_seconds());
  return jar;
}

bool CookieJar::engine() {
  std::call_once(engine_made_, [this] {
    share_.reset(curl_share_init());
    handle_.reset(curl_easy_init());
    if (!share_ || !handle_) {
      log_error("the cookie jar cannot set up the HTTP client: requests go without cookies");
      return;
    }
    curl_share_setopt(share_.get(), CURLSHOPT_LOCKFUNC, lock_share);
    curl_share_setopt(share_.get(), CURLSHOPT_UNLOCKFUNC, unlock_share);
    curl_share_setopt(share_.get(), CURLSHOPT_USERDATA, &share_locks_);
    curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    attach_to_share(handle_.get());
    load(from_file_);
    from_file_.clear();
    engine_ready_ = true;
  });
  return engine_ready_;
}

void CookieJar::attach(CURL* easy) {
  if (engine()) attach_to_share(easy);
}

void CookieJar::attach_to_share(CURL* easy) const {
  curl_easy_setopt(easy, CURLOPT_SHARE, share_.get());
  // An empty file name turns the cookie engine on without reading any file.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

void CookieJar::load(const std::vector<FileCookie>& cookies) {
  std::scoped_lock lock(handle_mutex_, raw_mutex_);
  for (const FileCookie& file : cookies) {
    const std::string line = to_curl_cookie_line(file.cookie);
    curl_easy_setopt(handle_.get(), CURLOPT_COOKIELIST, line.c_str());
    raw_texts_[RawKey{file.cookie.domain, file.cookie.name, file.cookie.value}] = file.raw_cookie;
  }
}

void CookieJar::note_set_cookies(std::string_view host, const std::vector<std::string>& headers) {
  std::lock_guard lock(raw_mutex_);
  for (const std::string& header : headers) {
    const auto text = parse_set_cookie(header);
    if (!text) continue;
    // A header without a Domain attribute is filed under the lower-cased host: "a=1" from
    // Example.com gets the key (example.com, a, 1). The same key again replaces the older text.
    raw_texts_[RawKey{text->domain.value_or(ascii_lower(host)), text->name, text->value}] = header;
  }
}

std::vector<FileCookie> CookieJar::snapshot() {
  if (!engine()) return {};
  curl_slist* list = nullptr;
  {
    std::lock_guard lock(handle_mutex_);
    curl_easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list);
  }
  const CurlSlistPtr owned(list);
  const std::int64_t now = now_seconds();
  std::vector<FileCookie> cookies;
  std::map<RawKey, std::string> kept;
  std::lock_guard lock(raw_mutex_);
  for (const curl_slist* item = list; item != nullptr; item = item->next) {
    auto cookie = parse_curl_cookie_line(item->data);
    if (!cookie || cookie->expires <= now) continue;  // also drops those that end with the session
    RawKey key{cookie->domain, cookie->name, cookie->value};
    FileCookie file;
    if (auto it = raw_texts_.find(key); it != raw_texts_.end()) {
      file.raw_cookie = it->second;
      const auto text = parse_set_cookie(it->second);
      file.path_from_attribute = text && text->has_path;
    } else {
      file.raw_cookie = set_cookie_text(*cookie);
      file.path_from_attribute = true;
    }
    kept.emplace(std::move(key), file.raw_cookie);
    file.cookie = std::move(*cookie);
    cookies.push_back(std::move(file));
  }
  raw_texts_.swap(kept);
  return cookies;
}

void CookieJar::schedule_save() {
  {
    std::lock_guard lock(save_mutex_);
    if (save_queued_) return;
    save_queued_ = true;
  }
  runtime_.post([self = shared_from_this()] { self->run_scheduled_save(); });
}

void CookieJar::run_scheduled_save() {
  {
    std::lock_guard lock(save_mutex_);
    // Cleared before the snapshot is taken: a change that arrives during the save can then queue
    // another one.
    save_queued_ = false;
  }
  if (auto saved = save_now(); !saved) log_warn("saving the cookie jar failed: " + saved.error());
}

std::expected<void, std::string> CookieJar::save_now() {
  std::lock_guard lock(write_mutex_);
  // A session that made no request changed nothing, and its file is left as it was.
  if (!engine_ready_) return {};
  // A crash in the middle of a save leaves the previous jar, not half of one.
  auto written = write_file_atomically(path_, write_cookie_file(snapshot()));
  if (!written) return std::unexpected("cannot write " + path_ + ": " + written.error());
  return {};
}

}  // namespace mirevo::http
