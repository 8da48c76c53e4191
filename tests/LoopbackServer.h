// A scripted HTTP and raw TCP server on 127.0.0.1 for the network tests and benchmarks: it records
// every request it sees and answers each host with the reply, or the fault, it was given.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loopback {

enum class Fault {
  None,          // the reply as given, with its length, then the connection closes
  Silent,        // reads the request and never answers
  Drip,          // the reply one byte at a time, dripMs apart
  ResetMidBody,  // half the body, a pause of holdMs, then a reset
  Redirect,      // a redirect to `location`: the reply's status when it is a 3xx one, else 302
  WrongLength,   // declares 100 bytes more than it sends, then closes
  Raw,           // no HTTP: sends `body` at once and records whatever arrives until the peer closes
  Deaf,          // no HTTP: sends `body`, records the connection and never reads a byte
};

struct Reply {
  Fault fault = Fault::None;
  std::string body = "retval=ok";
  int status = 200;
  std::string location;
  int dripMs = 0;
  int holdMs = 0;  // a pause before anything is sent
};

struct Request {
  std::string method, path, version, host;  // host without its port
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string raw;  // Raw connections: every byte received
  std::chrono::steady_clock::time_point when;

  const std::string* Header(const std::string& name) const {
    for (const auto& h : headers)
      if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return &h.second;
    return nullptr;
  }
};

inline Reply Body(std::string body) {
  Reply r;
  r.body = std::move(body);
  return r;
}
inline Reply WithFault(Fault fault, std::string body = "retval=ok") {
  Reply r;
  r.fault = fault;
  r.body = std::move(body);
  return r;
}

class Server {
 public:
  Server() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 128) != 0) {
      ::close(m_listen);
      m_listen = -1;
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_accept = std::thread([this] { AcceptLoop(); });
  }
  ~Server() { Stop(); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Ok() const { return m_listen >= 0; }
  int Port() const { return m_port; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
  std::string Url(const std::string& path = "/") const { return "http://" + HostPort() + path; }

  // The reply for every host without one of its own.
  void SetReply(const Reply& reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_default = reply;
  }
  void SetReply(const std::string& host, const Reply& reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byHost[Lower(host)] = reply;
  }

  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }
  std::vector<std::string> Hosts() {
    std::vector<std::string> hosts;
    for (const auto& r : Requests()) hosts.push_back(r.host);
    return hosts;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
  }
  // True once n requests have arrived; false after the wait.
  bool WaitFor(size_t n, int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_requests.size() >= n; });
  }

  void Stop() {
    if (m_stop.exchange(true)) return;
    if (m_accept.joinable()) m_accept.join();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_active == 0; });
    lock.unlock();
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
  }

  // A port on 127.0.0.1 that nothing listens on: connections to it are refused.
  static int UnusedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
  }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  void AcceptLoop() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_active;
      }
      // Detached so a long run leaves no finished threads behind; Stop waits for the count.
      std::thread([this, fd] {
        Serve(fd);
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_active;
        m_changed.notify_all();
      }).detach();
    }
  }

  // Waits up to ms (in steps, watching the stop flag) for bytes; false when the peer closed or stopped.
  bool WaitReadable(int fd, int ms) {
    for (int waited = 0; !m_stop && waited < ms; waited += 20) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, std::min(20, ms - waited)) > 0) return true;
    }
    return false;
  }
  bool Pause(int ms) {
    for (int waited = 0; !m_stop && waited < ms; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms - waited)));
    return !m_stop;
  }
  bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  Reply ReplyFor(const std::string& host) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_byHost.find(Lower(host));
    return it != m_byHost.end() ? it->second : m_default;
  }

  void Record(Request req) {
    req.when = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(std::move(req));
    m_changed.notify_all();
  }

  void Serve(int fd) {
    Reply def;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      def = m_default;
    }
    if (def.fault == Fault::Raw) {
      ServeRaw(fd, def);
    } else if (def.fault == Fault::Deaf) {
      SendAll(fd, def.body);
      Record(Request());
      while (Pause(10)) {
      }
    } else {
      ServeHttp(fd);
    }
    ::close(fd);
  }

  void ServeRaw(int fd, const Reply& reply) {
    Request req;
    SendAll(fd, reply.body);
    char buf[4096];
    while (WaitReadable(fd, 10000)) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.raw.append(buf, static_cast<size_t>(n));
    }
    Record(std::move(req));
  }

  void ServeHttp(int fd) {
    std::string in;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
      if (!WaitReadable(fd, 10000)) return;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
    }
    Request req;
    size_t lineEnd = in.find("\r\n");
    const std::string first = in.substr(0, lineEnd);
    const size_t s1 = first.find(' '), s2 = first.rfind(' ');
    req.method = first.substr(0, s1);
    req.path = s1 != s2 ? first.substr(s1 + 1, s2 - s1 - 1) : "";
    req.version = first.substr(s2 + 1);
    size_t contentLength = 0;
    for (size_t pos = lineEnd + 2; pos < headerEnd;) {
      const size_t end = in.find("\r\n", pos);
      const std::string line = in.substr(pos, end - pos);
      pos = end + 2;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      req.headers.emplace_back(line.substr(0, colon), value);
      if (strcasecmp(req.headers.back().first.c_str(), "Content-Length") == 0)
        contentLength = static_cast<size_t>(std::stoul(value));
      if (strcasecmp(req.headers.back().first.c_str(), "Host") == 0) req.host = Lower(value.substr(0, value.find(':')));
    }
    req.body = in.substr(headerEnd + 4);
    while (req.body.size() < contentLength) {
      if (!WaitReadable(fd, 10000)) return;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      req.body.append(buf, static_cast<size_t>(n));
    }
    const Reply reply = ReplyFor(req.host);
    Record(std::move(req));
    if (reply.holdMs && !Pause(reply.holdMs)) return;
    Answer(fd, reply);
  }

  void Answer(int fd, const Reply& reply) {
    auto head = [&](size_t length) {
      return "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Length: " + std::to_string(length) +
             "\r\nConnection: close\r\n\r\n";
    };
    switch (reply.fault) {
      case Fault::None:
      case Fault::Raw:
      case Fault::Deaf:
        SendAll(fd, head(reply.body.size()) + reply.body);
        ::shutdown(fd, SHUT_WR);
        WaitReadable(fd, 1000);  // lets the client read to the end before the socket goes
        break;
      case Fault::Silent: {
        char discard[512];
        while (!m_stop) {
          if (WaitReadable(fd, 20)) {
            if (::recv(fd, discard, sizeof discard, 0) <= 0) break;  // the client gave up
          }
        }
        break;
      }
      case Fault::Drip:
        if (!SendAll(fd, head(reply.body.size()))) break;
        for (char c : reply.body) {
          if (!Pause(reply.dripMs) || !SendAll(fd, std::string(1, c))) break;
        }
        break;
      case Fault::ResetMidBody: {
        SendAll(fd, head(reply.body.size()) + reply.body.substr(0, reply.body.size() / 2));
        Pause(100);
        linger l{1, 0};  // close with a reset, not an orderly end
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        break;
      }
      case Fault::Redirect: {
        const int status = reply.status >= 300 && reply.status < 400 ? reply.status : 302;
        SendAll(fd, "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + reply.location +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::shutdown(fd, SHUT_WR);
        WaitReadable(fd, 1000);
        break;
      }
      case Fault::WrongLength:
        SendAll(fd, head(reply.body.size() + 100) + reply.body);
        break;
    }
  }

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_accept;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_active = 0;
  Reply m_default;
  std::map<std::string, Reply> m_byHost;
  std::vector<Request> m_requests;
};

// A listening port whose accept queue is full and never taken from: a connect to it never
// completes (the SYN is dropped), as with a server that is overwhelmed.
class FullBacklog {
 public:
  FullBacklog() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 0) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // A backlog of 0 holds one connection; the next ones fill the half-open side.
    for (int i = 0; i < 3; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      m_fillers.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~FullBacklog() {
    for (int c : m_fillers) ::close(c);
    if (m_listen >= 0) ::close(m_listen);
  }
  FullBacklog(const FullBacklog&) = delete;
  FullBacklog& operator=(const FullBacklog&) = delete;
  int Port() const { return m_port; }

  // True when a fresh connect to the port is still pending after the given time.
  bool Stalls(int milliseconds) const {
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    const int rc = ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    pollfd p{c, POLLOUT, 0};
    const bool pending = rc != 0 && errno == EINPROGRESS && ::poll(&p, 1, milliseconds) == 0;
    ::close(c);
    return pending;
  }

 private:
  int m_listen = -1;
  int m_port = 0;
  std::vector<int> m_fillers;
};

}  // namespace loopback
