#pragma once
// A real SMTP server in a process of its own: the npm smtp-server
// (peer/peer.js) or Debian's aiosmtpd (peer/aiosmtpd_peer.py), with a test
// CA and a server certificate it signed, made for the test by openssl. Every
// wait is bounded.
#include <memory>
#include <string>

#include "tests/e2e/E2e.h"

class RealPeer {
 public:
  enum Server { node, aiosmtpd };
  struct Options {
    bool secure = false;  // TLS from the first byte, else STARTTLS (node only)
    std::string certName = "localhost";
    Server server = node;
  };
  // folder: where the certificates, the settings, the transcript and the message go.
  RealPeer(const std::string& folder, Options options);
  ~RealPeer();
  bool Started() const { return port_ != 0; }
  int Port() const { return port_; }
  // The test CA's certificate, to trust through MailCaFile.
  const std::string& CaFile() const { return ca_; }
  // What the server saw so far, one JSON object per line.
  std::string Transcript() const;
  // The last message as the server took it in (its stuffed dots taken away).
  std::string Message() const;
  // Waits until the transcript holds text.
  bool WaitFor(const std::string& text, int timeoutMs = 10000) const;
  std::string Output() const { return process_ ? process_->Output() : std::string(); }

 private:
  bool MakeCertificates(const std::string& folder, const std::string& certName);
  std::string ca_, cert_, key_, transcript_, message_;
  std::unique_ptr<e2e::Process> process_;
  int port_ = 0;
};
