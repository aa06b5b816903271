#pragma once
// A scripted SMTP server on 127.0.0.1 for one connection: it records every
// line the client sends and answers from its script.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedPeerOptions {
  int receiveBuffer = 0;    // SO_RCVBUF of the connection; 0 leaves the system's
  size_t readSize = 65536;  // the most bytes one read takes
  int readPauseMs = 0;      // the pause after each read
  // The reply to this command waits until Release (at most 20 s).
  std::string holdReplyTo;
};

class ScriptedPeer {
 public:
  using Options = ScriptedPeerOptions;
  // replies: command (its first word, upper case, or "USER"/"PASS" for the two login
  // lines, "." for the end of the message) -> the reply; "close" hangs up, "silent" never answers,
  // a reply ending in "+close" is sent and then the peer hangs up. A reply may hold CR LF (for
  // a reply of several lines). "TLS": what the peer does with the client's first bytes after
  // "220" to STARTTLS: "close" hangs up, anything else is sent back as it is.
  explicit ScriptedPeer(std::map<std::string, std::string> replies, std::string greeting = "220 peer ready",
                        Options options = {});
  ~ScriptedPeer();
  int Port() const { return port_; }
  std::vector<std::string> Lines();  // what the client sent, message lines included
  std::string Data();                // the message between DATA and "."
  bool Holding();                    // a held reply waits now
  void Release();

 private:
  void Serve();
  void AnswerTls(int fd);
  std::string Reply(const std::string& key) const;
  void Hold();
  bool Pause();
  std::map<std::string, std::string> replies_;
  std::string greeting_;
  Options options_;
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string data_;
  bool holding_ = false;
  bool released_ = false;
  std::condition_variable release_;
  std::thread thread_;
  int wake_[2] = {-1, -1};
};
