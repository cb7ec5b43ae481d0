#pragma once

#include <chrono>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/command.hpp"
#include "http/cookie_jar.hpp"
#include "http/fetch_request.hpp"
#include "http/transfer_loop.hpp"
#include "http/url_scope.hpp"

namespace mirevo::http {

class Transfer;

// The status line and headers of the final response.
struct ResponseHead {
  long status = 0;
  HeaderList headers;  // names in lower case, in received order
  std::string url;     // after redirects
  std::shared_ptr<Transfer> body;
};

struct SendFailure {
  std::string text;
  bool canceled = false;  // ended by fetch_cancel
};

// One sent request: its hops (redirects are followed here, each hop checked against the
// scope) and then its body, handed out one piece per read; while nobody reads, the transfer
// is paused, so the host holds at most one piece.
// Thread: everything runs on the transfer loop's thread; other threads post to it.
class Transfer final : public LoopTransfer, public std::enable_shared_from_this<Transfer> {
 public:
  using HeadCallback = std::function<void(std::expected<ResponseHead, SendFailure>)>;

  // `time_limit` bounds the whole request, from the first hop's start to the body's end.
  Transfer(const HttpRequest& request, UrlScope scope, std::shared_ptr<CookieJar> jar, TransferLoop& loop,
           HeadCallback on_head, std::chrono::milliseconds time_limit);
  ~Transfer() override;

  void start();
  // Ends a send still waiting for its response with "Request canceled".
  void cancel_send();
  // Answers with the next piece and a 0 byte, or with the single byte 1 at the end (after
  // calling `on_end`), or with the network error.
  void read(bridge::Responder respond, std::function<void()> on_end);
  // Drops the rest of the body; reads still waiting fail with `text`.
  void drop_body(const std::string& text);

  void on_done(CURLcode result) override;
  void on_stop() override;

 private:
  static std::size_t header_callback(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t write_callback(char* data, std::size_t size, std::size_t count, void* self);
  std::size_t on_header_line(std::string_view line);
  std::size_t on_body_data(std::string_view data);
  bool on_headers_complete();
  void start_hop();
  void prepare_next_hop(long status, RequestUrl next);
  void fail_send(SendFailure failure);
  void finish_body(std::optional<std::string> error);
  void answer_reads();
  [[nodiscard]] std::string error_text(CURLcode result) const;

  // What is sent; changes along redirects.
  std::string method_;
  HeaderList headers_;
  std::optional<std::string> body_;
  RequestUrl url_;
  std::optional<std::uint64_t> connect_timeout_ms_;
  std::chrono::milliseconds time_limit_;
  std::chrono::steady_clock::time_point deadline_{};
  std::uint32_t redirect_limit_;
  ProxyConfig proxy_;
  std::vector<SiteHeaders> site_headers_;
  int redirects_ = 0;

  UrlScope scope_;
  std::shared_ptr<CookieJar> jar_;
  TransferLoop& loop_;
  HeadCallback on_head_;

  CurlEasyPtr easy_;
  CurlSlistPtr header_list_;
  char error_[CURL_ERROR_SIZE] = {};

  // The response of the current hop.
  HeaderList response_headers_;
  std::vector<std::string> set_cookies_;
  std::optional<std::string> location_;
  std::optional<RequestUrl> next_hop_;
  long next_hop_status_ = 0;
  std::optional<std::string> abort_error_;
  bool head_answered_ = false;

  // The body.
  struct PendingRead {
    bridge::Responder respond;
    std::function<void()> on_end;
  };
  std::deque<PendingRead> reads_;
  bool paused_ = false;
  bool finished_ = false;
  std::optional<std::string> body_error_;
};

}  // namespace mirevo::http
