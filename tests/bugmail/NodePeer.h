#pragma once
// The npm smtp-server peer (peer/peer.js) in a process of its own, with a
// certificate made for the test by openssl. Every wait is bounded.
#include <memory>
#include <string>

#include "tests/e2e/E2e.h"

class NodePeer {
 public:
  struct Options {
    bool secure = false;             // TLS from the first byte, else STARTTLS
    std::string certName = "localhost";
  };
  // folder: where the certificate, the settings and the transcript go.
  NodePeer(const std::string& folder, Options options);
  ~NodePeer();
  bool Started() const { return port_ != 0; }
  int Port() const { return port_; }
  const std::string& CaFile() const { return cert_; }
  // What the server saw so far, one JSON object per line.
  std::string Transcript() const;
  // Waits until the transcript holds text.
  bool WaitFor(const std::string& text, int timeoutMs = 10000) const;
  std::string Output() const { return process_ ? process_->Output() : std::string(); }

 private:
  std::string cert_, transcript_;
  std::unique_ptr<e2e::Process> process_;
  int port_ = 0;
};
