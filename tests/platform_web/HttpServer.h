#pragma once
// A small HTTP/1.1 server on the loopback interface for the web view's tests: every path
// has its answer (status, type, body, extra headers), and an answer may instead stall (say
// nothing until the client gives up) or drip (send a byte now and then, forever). The
// server records the paths asked for and the connections the client closed before their
// answer was complete, so a test sees a cancel that really ended a transfer.
//
// Threads: the tests' thread configures and reads it; each connection has a thread.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

class HttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::string> headers;  // extra header lines, such as "Location: /next"
    bool sendLength = true;             // without it the body ends with the connection
    enum Mode { Normal, Stall, Drip } mode = Normal;
  };

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  void Serve(const std::string& path, Answer answer);
  void ServePage(const std::string& path, const std::string& html) { Serve(path, Answer{200, "text/html; charset=utf-8", html}); }

  std::vector<std::string> Requests() const;
  int Count(const std::string& path) const;
  // Connections of a stalled or dripping answer that the client closed.
  int ClosedByClient(const std::string& path) const;
  // Waits (up to 10 s) until pred holds over the server's state.
  bool WaitFor(const std::function<bool()>& pred);

 private:
  void AcceptLoop();
  void Handle(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::map<std::string, int> closed_;
  std::vector<std::thread> connections_;
  std::vector<int> fds_;
};

}  // namespace webtest
