/*
 * Starts a real SMTP server, node on peer.js or /usr/bin/python3 on aiosmtpd_peer.py, for the
 * end-to-end tests. MakeCertificates first builds a test CA and a server certificate signed by it.
 * The constructor then writes the JSON settings, empties the transcript, starts the server and
 * waits for its port file. Started is true only once a nonzero port has been read. Transcript,
 * Message and WaitFor reread files the server writes, on every call.
 */
#include "tests/bugmail/RealPeer.h"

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

bool PollUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool Ran(const std::vector<std::string>& argv) { return e2e::RunTool(argv, 30000) == 0; }

}  // namespace

// Runs three openssl steps: a self-signed CA marked CA:TRUE with keyCertSign, a P-256 server key
// with its request, and the CA signing that request with the ext file. && stops at the first
// failure. The paths are set before any step runs, so CaFile names a path even when making the
// file failed.
bool RealPeer::MakeCertificates(const std::string& folder, const std::string& certName) {
  ca_ = folder + "test-ca.pem";
  cert_ = folder + "peer-cert.pem";
  key_ = folder + "peer-key.pem";
  const std::string caKey = folder + "test-ca-key.pem", request = folder + "peer.csr", ext = folder + "peer.ext";
  const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  // Inserts the EC key options just after "openssl req". For example {"openssl","req","-keyout",…}
  // becomes {"openssl","req","-newkey","ec","-pkeyopt",…,"-nodes","-keyout",…}.
  auto with = [&ecKey](std::vector<std::string> argv) {
    argv.insert(argv.begin() + 2, ecKey.begin(), ecKey.end());
    return argv;
  };
  std::ofstream(ext) << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:" << certName
                     << (certName == "localhost" ? ",IP:127.0.0.1" : "") << "\n";
  return Ran(with({"openssl", "req", "-x509", "-keyout", caKey, "-out", ca_, "-days", "2", "-subj", "/CN=Drowsel test CA",
                   "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"})) &&
         Ran(with({"openssl", "req", "-keyout", key_, "-out", request, "-subj", "/CN=" + certName})) &&
         Ran({"openssl", "x509", "-req", "-in", request, "-CA", ca_, "-CAkey", caKey, "-CAcreateserial", "-out", cert_,
              "-days", "2", "-extfile", ext});
}

RealPeer::RealPeer(const std::string& folder, Options options) {
  transcript_ = folder + "transcript.jsonl";
  message_ = folder + "message.eml";
  const std::string portFile = folder + "peer.port", config = folder + "peer.json";
  if (!MakeCertificates(folder, options.certName)) return;
  std::ofstream(config) << "{\"key\":\"" << key_ << "\",\"cert\":\"" << cert_ << "\",\"transcript\":\"" << transcript_
                        << "\",\"messageFile\":\"" << message_ << "\",\"portFile\":\"" << portFile
                        << "\",\"user\":\"reporter\",\"pass\":\"secret\","
                        << "\"secure\":" << (options.secure ? "true" : "false") << "}";
  // Empties any transcript left in the folder, so WaitFor matches only this server's lines.
  std::ofstream(transcript_).flush();
  // Debian's own Python, where its aiosmtpd package lives.
  process_ = options.server == aiosmtpd
                 ? e2e::Process::Start("/usr/bin/python3", {SMTP_PEER_DIR "/aiosmtpd_peer.py", config})
                 : e2e::Process::Start("node", {SMTP_PEER_DIR "/peer.js", config}, {{"QT_QPA_PLATFORM", "offscreen"}});
  if (!process_) return;
  // Stops waiting as soon as the server exits; atoi then gives 0 from an empty file, and Started
  // is false.
  if (!PollUntil([&] { return !ReadAll(portFile).empty() || !process_->Running(); }, 15000)) return;
  port_ = std::atoi(ReadAll(portFile).c_str());
}

RealPeer::~RealPeer() = default;

std::string RealPeer::Transcript() const { return ReadAll(transcript_); }

std::string RealPeer::Message() const { return ReadAll(message_); }

bool RealPeer::WaitFor(const std::string& text, int timeoutMs) const {
  return PollUntil([&] { return Transcript().find(text) != std::string::npos; }, timeoutMs);
}
