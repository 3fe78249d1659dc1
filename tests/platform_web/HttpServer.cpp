/*
 * Serves canned HTTP replies on a loopback port the system picks, one request per connection. The
 * accept loop lists each new descriptor and starts a thread for it, which reads the request head,
 * logs the path, looks up the answer and then sends it, stalls or drips. Answers, log, close
 * counts, descriptors and threads share one mutex, and a change to the log or the counts wakes
 * WaitFor. An answer must be set before its request arrives, or the client gets a 404. Destruction
 * ends the accept loop first, then breaks the open connections and joins their threads.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace webtest {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed connection into an error return; the SIGPIPE it replaces would end the
// test process.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// True when the peer has closed its end (or the connection broke) within ms.
bool PeerClosed(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

}  // namespace

HttpServer::HttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 64);
  // The port was left at 0, so bind chose a free one and only getsockname can tell which; Url
  // needs it.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
  // Set before the shutdown, so that the accept call it wakes finds the flag and returns.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  // Joined outside the lock, because Handle needs the same mutex to finish. The acceptor has
  // ended, so no thread can be added meanwhile.
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    connections.swap(connections_);
  }
  for (std::thread& t : connections) t.join();
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Serve(const std::string& path, Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[path] = std::move(answer);
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int HttpServer::Count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const std::string& r : requests_) n += r == path;
  return n;
}

int HttpServer::ClosedByClient(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = closed_.find(path);
  return it == closed_.end() ? 0 : it->second;
}

bool HttpServer::WaitFor(const std::function<bool()>& pred) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
    // wait_for calls this with the mutex held, while pred may call Count or ClosedByClient, which
    // lock it themselves.
    lock.unlock();
    const bool done = pred();
    lock.lock();
    return done;
  });
}

void HttpServer::AcceptLoop() {
  while (!stopping_) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.push_back(fd);
    connections_.emplace_back([this, fd] { Handle(fd); });
  }
}

void HttpServer::Handle(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t start = head.find(' ');
  // In "GET /a.html HTTP/1.1" the spaces are at 3 and 11, so the path is the 7 characters from 4.
  // A head without two spaces is logged as an empty path.
  const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
  const std::string path = end == std::string::npos ? "" : head.substr(start + 1, end - start - 1);
  Answer answer;
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(path);
    auto it = answers_.find(path);
    if (it != answers_.end()) {
      answer = it->second;
      known = true;
    }
  }
  changed_.notify_all();
  if (!known) answer = Answer{404, "text/html", "<html><body>missing</body></html>"};

  std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
  reply += "Content-Type: " + answer.contentType + "\r\n";
  if (answer.sendLength && answer.mode == Answer::Normal) reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  for (const std::string& h : answer.headers) reply += h + "\r\n";
  reply += "Connection: close\r\n\r\n";

  bool closedByClient = false;
  if (answer.mode == Answer::Stall) {
    while (!stopping_ && !closedByClient) closedByClient = PeerClosed(fd, 20);
  } else if (answer.mode == Answer::Drip) {
    if (SendAll(fd, reply + answer.body)) {
      while (!stopping_ && !closedByClient) {
        closedByClient = !SendAll(fd, " ") || PeerClosed(fd, 20);
      }
    }
  } else {
    SendAll(fd, reply + answer.body);
    ::shutdown(fd, SHUT_WR);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A connection broken by the destructor's own shutdown is not counted as closed by the client.
    if (closedByClient && !stopping_) ++closed_[path];
    // The descriptor is closed here, under the lock, so the destructor never shuts down
    // a number the system has handed out again.
    for (auto it = fds_.begin(); it != fds_.end(); ++it)
      if (*it == fd) {
        fds_.erase(it);
        break;
      }
    ::close(fd);
  }
  changed_.notify_all();
}

}  // namespace webtest
