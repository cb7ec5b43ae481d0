/*
 * Accepts connections on a free port, parses each request, records it, raises the "request" signal
 * and then runs the handler, which writes its answer straight to the socket. The accept thread,
 * the connection threads and the test share the records, the counters, the socket list and the
 * stop flag under one mutex. The destructor unblocks and joins every thread, so a handler must not
 * wait on anything but the client or wait_for().
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: one request per connection, each on a
// thread of its own, answered by the test's handler with raw bytes.

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <istream>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mirevo::testing {

struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;

  // Names are compared exactly and serve() stores them in lower case, so ask for "cookie", not
  // "Cookie". Repeated headers keep their order of arrival.
  [[nodiscard]] std::vector<std::string> all(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : headers) {
      if (n == name) values.push_back(v);
    }
    return values;
  }
  // Gives the first value when a header repeats. An absent header and an empty one both give "",
  // so use has() to tell them apart.
  [[nodiscard]] std::string header(const std::string& name) const {
    const auto values = all(name);
    return values.empty() ? std::string() : values.front();
  }
  [[nodiscard]] bool has(const std::string& name) const { return !all(name).empty(); }
};

class LoopbackHttpServer {
 public:
  // Writes the answer; `write` may be called several times.
  using Write = std::function<void(const std::string&)>;
  using Handler = std::function<void(const HttpRequest&, const Write&, LoopbackHttpServer&)>;

  explicit LoopbackHttpServer(Handler handler)
      : handler_(std::move(handler)), acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // Port 0 let the system choose, so the real number is read back. The acceptor already listens,
    // so clients may connect before the thread runs.
    port_ = acceptor_.local_endpoint().port();
    accept_thread_ = std::thread([this] { accept_loop(); });
  }

  ~LoopbackHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // Ends reads that block in serve(), which could otherwise never be joined.
      for (int fd : open_sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // Wakes the blocking accept.
    try {
      asio::io_context io;
      asio::ip::tcp::socket wake(io);
      wake.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
    } catch (const std::exception&) {
    }
    // Joined first, because this thread adds to connection_threads_ and the loop below needs a
    // list that no longer grows.
    accept_thread_.join();
    for (auto& thread : connection_threads_) thread.join();
  }

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  [[nodiscard]] std::vector<HttpRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // Counters a handler and the test use to move in step.
  void signal(const std::string& name) {
    {
      std::lock_guard lock(mutex_);
      ++signals_[name];
    }
    changed_.notify_all();
  }
  // Waits until `name` was signalled `count` times, or the server stops. False on stop.
  bool wait_for(const std::string& name, int count = 1) {
    std::unique_lock lock(mutex_);
    // Counts are never reset, so signals raised before the call count too. If the server stops,
    // the result still depends on the count reached.
    changed_.wait(lock, [&] { return stopping_ || signals_[name] >= count; });
    return signals_[name] >= count;
  }

 private:
  void accept_loop() {
    for (;;) {
      asio::ip::tcp::socket socket(io_);
      asio::error_code error;
      acceptor_.accept(socket, error);
      // Held to the end of the round, so a new socket is either listed before the destructor shuts
      // the list down or dropped here because of the stop flag.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (error) continue;
      open_sockets_.push_back(socket.native_handle());
      connection_threads_.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
  }

  void serve(asio::ip::tcp::socket socket) {
    const int fd = socket.native_handle();
    try {
      asio::streambuf buffer;
      // May read past the blank line; those extra bytes stay in the buffer and are the start of
      // the body.
      asio::read_until(socket, buffer, "\r\n\r\n");
      std::istream stream(&buffer);
      HttpRequest request;
      std::string line;
      std::getline(stream, line);
      if (line.ends_with('\r')) line.pop_back();
      const auto first = line.find(' ');
      request.method = line.substr(0, first);
      // In "GET /graphql HTTP/1.1" the spaces are at 3 and 12, so this takes 8 characters from 4:
      // "/graphql".
      request.target = line.substr(first + 1, line.rfind(' ') - first - 1);
      std::size_t length = 0;
      // getline removes only the "\n", so the blank line that ends the headers arrives as "\r".
      while (std::getline(stream, line) && line != "\r") {
        if (line.ends_with('\r')) line.pop_back();
        const auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (name == "content-length") length = std::stoul(value);
        request.headers.emplace_back(std::move(name), std::move(value));
      }
      std::string body((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      // With a length of 10 and 4 bytes already buffered, exactly 6 more are read.
      if (body.size() < length) {
        std::string rest(length - body.size(), '\0');
        asio::read(socket, asio::buffer(rest));
        body += rest;
      }
      request.body = std::move(body);
      {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a test that has its answer also finds the request
        // in requests().
        requests_.push_back(request);
      }
      signal("request");
      const Write write = [&socket](const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); };
      handler_(request, write, *this);
    } catch (const std::exception&) {
      // The client went away; nothing to answer.
    }
    std::lock_guard lock(mutex_);
    // Taken off the list before the socket closes, so the destructor cannot shut down a number the
    // system has given to something else.
    open_sockets_.erase(std::remove(open_sockets_.begin(), open_sockets_.end(), fd), open_sockets_.end());
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  }

  Handler handler_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<int> open_sockets_;
  std::vector<HttpRequest> requests_;
  std::map<std::string, int> signals_;
  std::thread accept_thread_;
  std::list<std::thread> connection_threads_;
};

// A whole response with a length and "Connection: close".
inline std::string http_response(const std::string& status_line, const std::vector<std::string>& headers,
                                 const std::string& body) {
  std::string text = "HTTP/1.1 " + status_line + "\r\n";
  for (const auto& header : headers) text += header + "\r\n";
  // The length is counted in bytes from the body, so callers must not pass a Content-Length of
  // their own.
  text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  return text;
}

}  // namespace mirevo::testing
