/*
 * Starts the npm smtp-server peer. It makes a self-signed certificate with openssl, writes JSON
 * settings that name the key, certificate, transcript and port files and the credentials, runs
 * node on peer.js, and waits for the port file. Any failed step returns early and leaves port_ at
 * 0, so Started is false. Transcript and WaitFor reread the transcript file on every call.
 */
#include "tests/bugmail/NodePeer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Checks done before the first sleep, so a condition already true returns at once. Between checks
// it sleeps 10 ms.
bool PollUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

NodePeer::NodePeer(const std::string& folder, Options options) {
  cert_ = folder + "peer-cert.pem";
  const std::string key = folder + "peer-key.pem";
  transcript_ = folder + "transcript.jsonl";
  const std::string portFile = folder + "peer.port", config = folder + "peer.json";
  const std::string san = "subjectAltName=DNS:" + options.certName +
                          (options.certName == "localhost" ? ",IP:127.0.0.1" : "");
  const auto made = e2e::RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                                  cert_, "-days", "2", "-subj", "/CN=" + options.certName, "-addext", san},
                                 30000);
  if (made != 0) return;
  std::ofstream(config) << "{\"key\":\"" << key << "\",\"cert\":\"" << cert_ << "\",\"transcript\":\"" << transcript_
                        << "\",\"portFile\":\"" << portFile << "\",\"user\":\"reporter\",\"pass\":\"secret\","
                        << "\"secure\":" << (options.secure ? "true" : "false") << "}";
  // Leaves an empty transcript, so WaitFor cannot match lines left by an earlier run in the same
  // folder.
  std::ofstream(transcript_).flush();
  process_ = e2e::Process::Start("node", {SMTP_PEER_DIR "/peer.js", config}, {{"QT_QPA_PLATFORM", "offscreen"}});
  if (!process_) return;
  // Stops waiting as soon as the process exits. atoi then reads the empty or non-numeric file as
  // 0, and Started stays false.
  if (!PollUntil([&] { return !ReadAll(portFile).empty() || !process_->Running(); }, 15000)) return;
  port_ = std::atoi(ReadAll(portFile).c_str());
}

NodePeer::~NodePeer() = default;

std::string NodePeer::Transcript() const { return ReadAll(transcript_); }

bool NodePeer::WaitFor(const std::string& text, int timeoutMs) const {
  return PollUntil([&] { return Transcript().find(text) != std::string::npos; }, timeoutMs);
}
