// Test support: a tiny HTTP server on 127.0.0.1 (a port of its own choosing) that
// records every request and answers each with a set status and an empty body, one
// connection at a time.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;   // names in lower case
  std::string body;
};

class LocalHttpServer {
 public:
  explicit LocalHttpServer(int status = 200);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path = "/push") const;
  void SetStatus(int status) { status_ = status; }

  // Waits at most ms for n requests in all; true when they came.
  bool WaitForRequests(size_t n, int ms);
  std::vector<HttpRequest> Requests();

 private:
  void Serve();
  void HandleConnection(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<int> status_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

// A loopback port on which nothing listens (bound and released again).
int UnusedLoopbackPort();

}  // namespace testsupport
