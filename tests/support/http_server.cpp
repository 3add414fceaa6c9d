/*
 * Accepts loopback connections on a background thread, parses each into an HttpRequest, records it
 * and answers with the current status. The constructor binds and listens before it starts the
 * thread, so the port is known as soon as a test can ask for the URL. Requests pass from the
 * server thread to the test under one mutex, and a condition variable wakes the waiting test. The
 * destructor sets the stop flag and joins the thread before it closes the listening socket.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kPollMs = 20;          // how often the accept loop looks at the stop flag
constexpr int kReadTimeoutMs = 5000; // a client that stops sending is dropped

int BoundLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, so each char goes through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads until the predicate holds on the bytes so far; false on close or time-out.
template <typename Done>
bool ReadUntil(int fd, std::string& bytes, Done done) {
  char buf[4096];
  // The predicate is tested before the first poll, so bytes that are already complete need no
  // further read. The time-out limits each wait, not the whole request.
  while (!done(bytes)) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer(int status) : status_(status) {
  listenFd_ = BoundLoopbackSocket(port_);
  if (::listen(listenFd_, 8) != 0) throw std::runtime_error("listen failed");
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool LocalHttpServer::WaitForRequests(size_t n, int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(ms),
                           [&] { return requests_.size() >= n; });
}

std::vector<HttpRequest> LocalHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LocalHttpServer::Serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The time-out brings the loop back to the stop flag even when no client connects.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    HandleConnection(fd);
    ::close(fd);
  }
}

void LocalHttpServer::HandleConnection(int fd) {
  std::string bytes;
  if (!ReadUntil(fd, bytes, [](const std::string& b) { return b.find("\r\n\r\n") != std::string::npos; })) {
    return;
  }
  const size_t headEnd = bytes.find("\r\n\r\n");
  HttpRequest request;
  const std::string head = bytes.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = requestLine.find(' ', sp1 + 1);
  request.method = requestLine.substr(0, sp1);
  request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // lineEnd is the end of the previous line, so the next header starts two bytes later, after CR
  // LF. At npos the last line has been taken; a request without headers skips the loop.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // For "Content-Length: 5" the colon is at 14, the space at 15 is skipped, and the entry is
    // "content-length" with value "5". A repeated name keeps the last value.
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    request.headers[Lower(line.substr(0, colon))] = line.substr(valueStart);
  }
  const size_t length = request.headers.count("content-length")
                            ? std::strtoul(request.headers["content-length"].c_str(), nullptr, 10)
                            : 0;
  // The read that completed the head may have brought body bytes along; the 4 steps over the CR LF
  // CR LF between them.
  std::string body = bytes.substr(headEnd + 4);
  if (!ReadUntil(fd, body, [&](const std::string& b) { return b.size() >= length; })) return;
  request.body = body.substr(0, length);
  {
    // Recorded before the answer is written, so a client that has its answer finds its request in
    // Requests().
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
    arrived_.notify_all();
  }
  const std::string answer = "HTTP/1.1 " + std::to_string(status_.load()) +
                             " Test\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  (void)!::write(fd, answer.data(), answer.size());
}

int UnusedLoopbackPort() {
  int port = 0;
  const int fd = BoundLoopbackSocket(port);
  ::close(fd);
  return port;
}

}  // namespace testsupport
