/*
 * Carries one request through its redirects and hands the body to readers piece by piece. start()
 * sets the deadline and start_hop() gives a new easy handle to the loop; libcurl then delivers
 * header lines, and the blank line after them decides whether to answer the send, fail it or move
 * to another URL. A hop that must not go on is aborted from the callback, which leaves next_hop_
 * or abort_error_ for on_done() to act on. Once the head is answered, reads_ and paused_ balance
 * arriving data against waiting reads.
 */
#include "http/transfer.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "http/text.hpp"
#include "protocol/utf8.hpp"

namespace mirevo::http {
namespace {

// Redirects followed when the page sets no limit.
constexpr std::uint32_t kDefaultRedirectLimit = 10;

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void erase_headers(HeaderList& headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const auto& header) {
    return std::find(names.begin(), names.end(), header.first) != names.end();
  });
}

}  // namespace

// Copies what it needs from the request, which may go away afterwards; the loop is kept by
// reference and must outlive the transfer. If duplicating the URL handle fails, it stays null and
// start_hop() fails the send.
Transfer::Transfer(const HttpRequest& request, UrlScope scope, std::shared_ptr<CookieJar> jar, TransferLoop& loop,
                   HeadCallback on_head, std::chrono::milliseconds time_limit)
    : method_(request.method),
      headers_(request.headers),
      body_(request.body),
      url_{CurlUrlPtr(curl_url_dup(request.url.handle.get())), request.url.text, request.url.components},
      connect_timeout_ms_(request.connect_timeout_ms),
      time_limit_(time_limit),
      redirect_limit_(request.max_redirections.value_or(kDefaultRedirectLimit)),
      proxy_(request.proxy),
      site_headers_(request.site_headers),
      scope_(std::move(scope)),
      jar_(std::move(jar)),
      loop_(loop),
      on_head_(std::move(on_head)) {}

Transfer::~Transfer() = default;

void Transfer::start() {
  // A send cancelled before the loop got to it has been answered already.
  if (!on_head_) return;
  // The clock starts here rather than in the constructor, so time spent waiting for the loop does
  // not count.
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
  start_hop();
}

void Transfer::start_hop() {
  easy_.reset(curl_easy_init());
  header_list_.reset();
  response_headers_.clear();
  set_cookies_.clear();
  location_.reset();
  abort_error_.reset();
  error_[0] = '\0';
  if (!easy_ || !url_.handle) {
    fail_send({"failed to create the HTTP request"});
    return;
  }
  CURL* easy = easy_.get();
  // The very parse the scope matched is what libcurl requests.
  curl_easy_setopt(easy, CURLOPT_CURLU, url_.handle.get());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header_callback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write_callback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  jar_->attach(easy);

  // What is left of the request's time: each hop gets the rest, never a fresh allowance.
  // Rounded up, so that libcurl gives up no earlier than the deadline error_text() looks for.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
  // With 30 s allowed and 12 s spent on earlier hops, this one gets 18000 ms. At least 1 is passed
  // because libcurl takes 0 as no limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, left.count())));
  if (connect_timeout_ms_) {
    const auto ms = std::min<std::uint64_t>(*connect_timeout_ms_, std::numeric_limits<long>::max());
    // libcurl reads 0 as its default; the page's 0 means no time at all.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, static_cast<long>(ms)));
  }

  // A proxy set for the URL's scheme wins over the general one. The choice is made again for each
  // hop, as a redirect from http to https can change it.
  const std::optional<ProxyServer>& scheme_proxy = url_.components.protocol == "http" ? proxy_.http : proxy_.https;
  const std::optional<ProxyServer>& proxy = scheme_proxy ? scheme_proxy : proxy_.all;
  if (proxy) {
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy->url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, proxy->no_proxy ? proxy->no_proxy->c_str() : "");
    if (proxy->basic_auth) {
      curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy->basic_auth->first.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy->basic_auth->second.c_str());
    }
  } else {
    // The host reads no environment: proxy variables are ignored.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  }

  if (body_) {
    // libcurl keeps only a pointer to the body, so body_ must stay unchanged while the easy handle
    // uses it. The explicit size lets it contain 0 bytes, and the custom method replaces the POST
    // that these options imply.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_->data());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  } else if (method_ == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method_ == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  curl_slist* list = nullptr;
  auto append = [&list](const std::string& line) {
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  };
  // Chosen afresh for each hop: what the host adds for an allow-list entry goes only where
  // that entry matches.
  for (const auto& [name, value] : hop_headers(headers_, site_headers_, url_.components)) {
    if (name == "cookie") {
      // Joined with the jar's cookies into the one Cookie header libcurl writes.
      curl_easy_setopt(easy, CURLOPT_COOKIE, value.c_str());
      continue;
    }
    // libcurl drops a header written as `name:` with nothing after it; `name;` makes it send the
    // header with an empty value.
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  // libcurl would otherwise add these of its own accord.
  append("Expect:");
  if (body_ && !has_header(headers_, "content-type")) append("Content-Type:");
  // libcurl reads the list during the transfer without owning it, so the list must stay alive
  // until the transfer is over.
  header_list_.reset(list);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  loop_.start(easy, shared_from_this());
}

std::size_t Transfer::header_callback(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->on_header_line(std::string_view(data, size * count));
}

std::size_t Transfer::write_callback(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->on_body_data(std::string_view(data, size * count));
}

std::size_t Transfer::on_header_line(std::string_view line) {
  if (head_answered_) return line.size();  // trailers
  if (line.starts_with("HTTP/")) {
    // A new status line opens a new block, so headers of an interim response such as 100 are
    // forgotten.
    response_headers_.clear();
    set_cookies_.clear();
    location_.reset();
    return line.size();
  }
  if (trim(line, kHttpWhitespace).empty()) return on_headers_complete() ? line.size() : 0;
  if (line.front() == ' ' || line.front() == '\t') {
    // A folded line continues the previous header's value.
    if (!response_headers_.empty()) {
      std::string& value = response_headers_.back().second;
      value += ' ';
      value += trim(line, kHttpWhitespace);
    }
    return line.size();
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return line.size();
  std::string name = ascii_lower(trim(line.substr(0, colon), kHttpWhitespace));
  std::string value(trim(line.substr(colon + 1), kHttpWhitespace));
  if (name == "set-cookie") set_cookies_.push_back(value);
  if (name == "location") location_ = value;
  response_headers_.emplace_back(std::move(name), std::move(value));
  return line.size();
}

// Decides what a header block means once its blank line has arrived. True lets libcurl go on;
// false makes on_header_line() return 0, which libcurl treats as an error that ends the hop, with
// next_hop_ or abort_error_ saying why.
bool Transfer::on_headers_complete() {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return true;  // an interim response; the real one follows

  // Done before the redirect check, so cookies set by a redirecting hop are noted too, under that
  // hop's host.
  jar_->note_set_cookies(url_.components.hostname, set_cookies_);
  jar_->schedule_save();

  if (is_redirect(status) && location_ && redirect_limit_ > 0) {
    auto next = resolve_redirect(url_, *location_);
    // A Location that is no URL at all is not followed: the page gets the redirect itself.
    if (next || next.error().problem == UrlProblem::NotAllowed) {
      // With a limit of 3, redirects_ is 0, 1 and 2 for the redirects that are followed, and the
      // fourth fails the send. A limit of 0 does not get here: the page receives the redirect
      // response.
      if (redirects_ >= static_cast<int>(redirect_limit_)) {
        abort_error_ = "Maximum (" + std::to_string(redirect_limit_) + ") redirects followed";
        return false;
      }
      if (!next) {
        abort_error_ = not_allowed_text(*location_);
        return false;
      }
      if (!scope_.allows(next->components)) {
        abort_error_ = not_allowed_text(next->text);
        return false;
      }
      // Only stored for now: libcurl is still inside this handle's callback, so the handle cannot
      // be freed and replaced yet.
      next_hop_ = std::move(*next);
      next_hop_status_ = status;
      return false;  // ends this hop; on_done starts the next
    }
  }

  for (const auto& [name, value] : response_headers_) {
    for (const std::string* text : {&name, &value}) {
      if (auto error = utf8_error(*text)) {
        abort_error_ = std::move(*error);
        return false;
      }
    }
  }
  // Set before the callback runs, so a cancel_send() made from inside it does nothing.
  head_answered_ = true;
  if (auto on_head = std::exchange(on_head_, nullptr)) {
    on_head(ResponseHead{status, response_headers_, url_.text, shared_from_this()});
  }
  return true;
}

std::size_t Transfer::on_body_data(std::string_view data) {
  if (!head_answered_) return data.size();
  // Nobody is waiting, so libcurl keeps this piece and delivers it again once read() resumes the
  // transfer.
  if (reads_.empty()) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  PendingRead read = std::move(reads_.front());
  reads_.pop_front();
  // The last byte tells the reader what it got: `ab` goes out as a, b, 0, while the end of the
  // body is a lone 1.
  std::string piece(data);
  piece += '\0';
  read.respond(bridge::Reply(bridge::Bytes{std::move(piece)}));
  return data.size();
}

void Transfer::prepare_next_hop(long status, RequestUrl next) {
  // 301 and 302 turn a POST into a GET, 303 turns everything but HEAD into a GET.
  if (((status == 301 || status == 302) && method_ == "POST") || (status == 303 && method_ != "HEAD")) {
    method_ = "GET";
    body_.reset();
    erase_headers(headers_, {"content-length", "content-type", "content-encoding", "content-language",
                             "content-location"});
  }
  const UrlComponents& from = url_.components;
  const UrlComponents& to = next.components;
  // A change of port alone counts as another origin. The header is erased for good, so it does not
  // come back if a later hop returns to the first host.
  if (from.protocol != to.protocol || from.hostname != to.hostname || from.port != to.port) {
    erase_headers(headers_, {"authorization"});
  }
  url_ = std::move(next);
  ++redirects_;
}

// The loop has already let go of the handle, so it can be freed first. A stored next hop is
// checked before `result`, because the deliberate abort of the last hop shows up there as a
// libcurl error.
void Transfer::on_done(CURLcode result) {
  easy_.reset();
  header_list_.reset();
  if (next_hop_) {
    RequestUrl next = std::move(*next_hop_);
    next_hop_.reset();
    prepare_next_hop(next_hop_status_, std::move(next));
    start_hop();
    return;
  }
  if (!head_answered_) {
    fail_send({abort_error_ ? *abort_error_ : error_text(result == CURLE_OK ? CURLE_WEIRD_SERVER_REPLY : result)});
    return;
  }
  finish_body(result == CURLE_OK ? std::nullopt : std::optional<std::string>(error_text(result)));
}

void Transfer::on_stop() {
  easy_.reset();
  header_list_.reset();
  fail_send({kRequestCanceled});
  finish_body(kRequestCanceled);
}

// Before start() has run, this just answers the send, and start() then finds on_head_ empty.
// remove() drops the loop's reference, so the caller must hold its own shared_ptr during the call.
void Transfer::cancel_send() {
  if (head_answered_ || !on_head_) return;
  if (easy_) loop_.remove(easy_.get());
  easy_.reset();
  header_list_.reset();
  next_hop_.reset();
  fail_send({kRequestCanceled, true});
}

// The read is queued before resuming, as curl_easy_pause() may call the write callback at once,
// and paused_ is cleared first because that callback may set it again. If the transfer is neither
// paused nor finished, the read waits for the next data.
void Transfer::read(bridge::Responder respond, std::function<void()> on_end) {
  reads_.push_back(PendingRead{std::move(respond), std::move(on_end)});
  if (finished_) {
    answer_reads();
  } else if (paused_ && easy_) {
    paused_ = false;
    // Hands the held piece to the write callback, which answers this read.
    curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
  }
}

void Transfer::drop_body(const std::string& text) {
  if (easy_) loop_.remove(easy_.get());
  easy_.reset();
  header_list_.reset();
  finish_body(text);
}

void Transfer::fail_send(SendFailure failure) {
  if (auto on_head = std::exchange(on_head_, nullptr)) on_head(std::unexpected(std::move(failure)));
}

// The first outcome wins, so a later drop or stop changes nothing. It is kept for reads that
// arrive afterwards.
void Transfer::finish_body(std::optional<std::string> error) {
  if (finished_) return;
  finished_ = true;
  body_error_ = std::move(error);
  answer_reads();
}

void Transfer::answer_reads() {
  while (!reads_.empty()) {
    PendingRead read = std::move(reads_.front());
    reads_.pop_front();
    if (body_error_) {
      read.respond(std::unexpected(bridge::Json(*body_error_)));
      continue;
    }
    if (read.on_end) read.on_end();
    read.respond(bridge::Reply(bridge::Bytes{std::string(1, '\1')}));
  }
}

// With a 30 s limit, a timeout at 29.99 s counts as the limit, since 29.99 + 0.02 passes 30; a
// connect timeout at 5 s keeps libcurl's own message.
std::string Transfer::error_text(CURLcode result) const {
  // libcurl counts whole milliseconds on its own clock: a few short of the deadline is the limit.
  constexpr auto kClockSlack = std::chrono::milliseconds(20);
  if (result == CURLE_OPERATION_TIMEDOUT && std::chrono::steady_clock::now() + kClockSlack >= deadline_) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time_limit_).count();
    return "the request took longer than " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
           ", the most one request may take";
  }
  if (error_[0] != '\0') return error_;
  return curl_easy_strerror(result);
}

}  // namespace mirevo::http
