#include "tests/bugmail/ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

ScriptedPeer::ScriptedPeer(std::map<std::string, std::string> replies, std::string greeting, Options options)
    : replies_(std::move(replies)), greeting_(std::move(greeting)), options_(std::move(options)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before listen, so that the connection's window starts small.
  if (options_.receiveBuffer > 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &options_.receiveBuffer, sizeof options_.receiveBuffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is zero, so the kernel picks a free port, which getsockname reads back below.
  bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener_, 1);
  socklen_t len = sizeof a;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // On failure both ends are -1; poll ignores negative descriptors, so the thread then ends only
  // through its 20-second timeouts.
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Serve(); });
}

// Release comes first so a thread waiting in Hold returns. The byte on the wake pipe then ends any
// poll, and only after that can join return.
ScriptedPeer::~ScriptedPeer() {
  Release();
  if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) {
  }
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

std::vector<std::string> ScriptedPeer::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::string ScriptedPeer::Data() {
  std::lock_guard<std::mutex> lock(mutex_);
  return data_;
}

// Lets a test see that the server thread is blocked in Hold.
bool ScriptedPeer::Holding() {
  std::lock_guard<std::mutex> lock(mutex_);
  return holding_;
}

void ScriptedPeer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  release_.notify_all();
}

// Waits at most 20 seconds. released_ is never reset, so after one Release every later Hold
// returns at once.
void ScriptedPeer::Hold() {
  std::unique_lock<std::mutex> lock(mutex_);
  holding_ = true;
  release_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
  holding_ = false;
}

// False when the peer is to end.
bool ScriptedPeer::Pause() {
  // Sleeps readPauseMs after each read by polling the wake pipe. It returns false when the wake
  // byte arrives or poll fails.
  if (options_.readPauseMs <= 0) return true;
  pollfd q{wake_[0], POLLIN, 0};
  return poll(&q, 1, options_.readPauseMs) == 0;
}

// Defaults: AUTH and USER answer 334, so a LOGIN exchange goes on to the password.
std::string ScriptedPeer::Reply(const std::string& key) const {
  const auto it = replies_.find(key);
  if (it != replies_.end()) return it->second;
  if (key == "DATA") return "354 go on";
  if (key == "EHLO") return "250-peer\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN";
  if (key == "USER" || key == "AUTH") return "334 VXNlcm5hbWU6";
  if (key == "PASS") return "235 welcome";
  if (key == "QUIT") return "221 bye";
  return "250 ok";
}

// Reads one chunk from the client and sends the scripted "TLS" bytes, unless the script is
// "close". Serve calls this only when a "TLS" entry exists, so at() finds one.
void ScriptedPeer::AnswerTls(int fd) {
  char chunk[4096];
  pollfd q[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  if (poll(q, 2, 20000) <= 0 || (q[1].revents & POLLIN) || recv(fd, chunk, sizeof chunk, 0) <= 0) return;
  const std::string& answer = replies_.at("TLS");
  if (answer == "close") return;
  if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return;
  // Until the client gives up.
  while (poll(q, 2, 20000) > 0 && !(q[1].revents & POLLIN) && recv(fd, chunk, sizeof chunk, 0) > 0) {
  }
}

void ScriptedPeer::Serve() {
  // Waits for a connection or for the end, whichever comes first.
  pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  // Only one connection is ever accepted.
  if (poll(p, 2, 20000) <= 0 || (p[1].revents & POLLIN)) return;
  const int fd = accept(listener_, nullptr, nullptr);
  if (fd < 0) return;
  // True when send wrote anything.
  auto say = [fd](const std::string& r) { return send(fd, (r + "\r\n").data(), r.size() + 2, MSG_NOSIGNAL) > 0; };
  // With "silent" the connection stays open without a word until the wake byte or 20 seconds.
  if (greeting_ == "silent" || !say(greeting_)) {
    pollfd q{wake_[0], POLLIN, 0};
    poll(&q, 1, 20000);
    close(fd);
    return;
  }
  std::string buffer;
  bool inData = false;
  int loginStep = 0;  // after "auth login": 1 the user name next, 2 the password next
  char chunk[65536];
  for (;;) {
    pollfd q[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(q, 2, 20000) <= 0 || (q[1].revents & POLLIN)) break;
    // readSize caps each read, so a test can feed the client's bytes in small pieces.
    const ssize_t n = recv(fd, chunk, std::min(sizeof chunk, options_.readSize), 0);
    if (n <= 0 || !Pause()) break;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t eol;
    bool hangUp = false;
    size_t start = 0;  // the lines taken are erased once, after the loop: a large message stays quick
    while (!hangUp && (eol = buffer.find("\r\n", start)) != std::string::npos) {
      const std::string line = buffer.substr(start, eol - start);
      start = eol + 2;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        // DATA lines are stored still dot-stuffed and without the final "."; Unstuffed removes the
        // leading dots.
        if (inData && line != ".") data_ += line + "\r\n";
      }
      std::string key;
      if (inData) {
        // Lines inside DATA get no reply.
        if (line != ".") continue;
        inData = false;
        key = ".";
      } else if (loginStep == 1) {
        key = "USER";
        loginStep = 2;
      } else if (loginStep == 2) {
        key = "PASS";
        loginStep = 0;
      } else {
        // The first word, upper-cased: "ehlo host" gives "EHLO". A line with no space is taken
        // whole.
        key = line.substr(0, line.find(' '));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
      }
      std::string reply = Reply(key);
      if (reply == "close") {
        hangUp = true;
        break;
      }
      if (reply == "silent") continue;
      // The test holds the reply back here, so the client is left waiting for it while Holding
      // reports true.
      if (key == options_.holdReplyTo) Hold();
      if (reply.ends_with("+close")) {
        say(reply.substr(0, reply.size() - 6));
        hangUp = true;
        break;
      }
      if (key == "STARTTLS" && reply.starts_with("220") && replies_.count("TLS")) {
        say(reply);
        AnswerTls(fd);
        hangUp = true;
        break;
      }
      if (key == "AUTH" && reply.starts_with("334")) loginStep = 1;
      if (key == "USER" && !reply.starts_with("334")) loginStep = 0;
      if (key == "DATA" && reply.starts_with("354")) inData = true;
      say(reply);
    }
    // A partial line stays in buffer for the next read.
    buffer.erase(0, start);
    if (hangUp) break;
  }
  close(fd);
}
