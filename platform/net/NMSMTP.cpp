/*
 * Sends one mail message over SMTP on a nonblocking socket. Connect resolves Host, tries each
 * address in turn, reads the greeting and says EHLO (or HELO); with msTls or msStartTls it wraps
 * the socket in a TLS session whose certificate must match Host. SendMail then runs RSET, MAIL
 * FROM, one RCPT TO per recipient and DATA, and sends the text SmtpDataText builds: headers
 * stripped of control characters, a dot-stuffed body, and quoted-printable when any line is not
 * short plain ASCII. Every wait goes through a Waiter, which polls in slices, calls OnWait between
 * them, honours Abort and restarts its time-out whenever bytes move. awaitingCommand_ records
 * whether the server stands ready for a new command; a failure at any other moment closes the
 * link, and Disconnect sends QUIT only when it is set.
 */
#include "platform/net/NMSMTP.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <random>

#include "platform/core/FileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;
// The longest single poll, so OnWait runs and an Abort is noticed at least this often while a wait
// lasts.
constexpr int kSliceMs = 20;
// The message goes out in pieces of this size, the window served between them.
constexpr size_t kPieceSize = 16 * 1024;

// Line breaks end a body line: CR LF, a lone LF and a lone CR alike.
std::vector<std::string> PhysicalLines(const std::string& entry) {
  // Example: "a\r\nb\n" gives "a" and "b", "a\r\r" gives "a" and "", and an empty entry gives one
  // empty line.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF is one break, so "a\r\nb" gives two lines, not three with an empty one between.
      if (c == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
  }
  // A break at the very end closes the last line rather than opening another.
  if (entry.empty() || (entry.back() != '\r' && entry.back() != '\n')) lines.push_back(std::move(line));
  return lines;
}

// A header value stays on its line: control characters go.
std::string HeaderValue(const std::string& value) {
  // Drops bytes below 0x20 and DEL, so CR and LF can never start a new header; bytes from 0x80 up
  // stay, so UTF-8 text passes.
  std::string out;
  for (const char c : value)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

// An address between angle brackets: no control characters, no brackets.
std::string Address(const std::string& value) {
  // Brackets go as well, so the value cannot close the angle brackets it is put between and open a
  // second address.
  std::string out;
  for (const char c : HeaderValue(value))
    if (c != '<' && c != '>') out += c;
  return out;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string QuotedString(const std::string& text) {
  // Quotes and backslashes get a backslash, so the name stays one quoted-string: A "B" becomes "A
  // \"B\"".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Base64(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 characters for each started 3 bytes plus a NUL, hence the extra byte;
  // the resize drops the NUL, and drops everything on a negative return. For 45 bytes: room for
  // 61, and 60 are kept.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

// B encoded-words of at most 75 characters, each of whole UTF-8 characters.
std::string EncodedWords(const std::string& text) {
  // 60 Base64 characters plus the 12 of the prefix and suffix make words of 72 characters.
  constexpr size_t kMaxBytes = 45;  // 60 Base64 characters and "=?UTF-8?B?" "?="
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t cut = std::min(kMaxBytes, text.size() - at);
    while (cut > 0 && at + cut < text.size() && (static_cast<unsigned char>(text[at + cut]) & 0xC0) == 0x80) --cut;
    // The cut only reaches zero on 45 continuation bytes in a row.
    if (cut == 0) cut = std::min(kMaxBytes, text.size() - at);  // no UTF-8: any cut will do
    out += (out.empty() ? "" : " ") + std::string("=?UTF-8?B?") + Base64(std::string_view(text).substr(at, cut)) + "?=";
    at += cut;
  }
  return out;
}

// The one sender address with its display name, which nothing in it can
// turn into a second address or another header.
std::string Mailbox(const std::string& name, const std::string& address) {
  const std::string text = HeaderValue(name);
  // An empty name gives the bare "<address>", an ASCII name a quoted-string, any other name
  // encoded-words.
  const std::string phrase = text.empty() ? "" : IsAscii(text) ? QuotedString(text) : EncodedWords(text);
  return (phrase.empty() ? "" : phrase + " ") + "<" + Address(address) + ">";
}

// RFC 1035 host name syntax, with at least two labels.
bool IsDomain(std::string_view name) {
  // "localhost" fails for want of a dot, "a..b" on its empty label, and "example.com." on the
  // empty label after its final dot.
  if (name.empty() || name.size() > 253 || name.find('.') == std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    // For the last label a length of npos takes the rest of the name.
    const std::string_view label = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Deleters so unique_ptr frees each OpenSSL object with its own free function.
struct SslCtxFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslFree {
  void operator()(SSL* s) const { SSL_free(s); }
};

struct BioMethodFree {
  void operator()(BIO_METHOD* m) const { BIO_meth_free(m); }
};

// Writes with MSG_NOSIGNAL: a server that hangs up during the handshake must
// not end the program with SIGPIPE.
int WriteWithoutSignal(BIO* bio, const char* data, int size) {
  int fd = -1;
  // The socket that StartTls set on this BIO.
  BIO_get_fd(bio, &fd);
  const ssize_t n = send(fd, data, static_cast<size_t>(std::max(size, 0)), MSG_NOSIGNAL);
  BIO_clear_retry_flags(bio);
  // A send that would block sets the retry-write flag, so SSL_get_error gives SSL_ERROR_WANT_WRITE
  // and the caller waits for POLLOUT rather than failing.
  if (n <= 0 && BIO_sock_should_retry(static_cast<int>(n))) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

// The socket BIO with that one write in its place.
std::unique_ptr<BIO_METHOD, BioMethodFree> SocketMethodWithoutSignal() {
  // Read, ctrl, create and destroy come from the stock socket method, so only writing differs; a
  // null result makes StartTls fail its setup.
  const BIO_METHOD* socket = BIO_s_socket();
  std::unique_ptr<BIO_METHOD, BioMethodFree> m(BIO_meth_new(BIO_TYPE_SOCKET, "socket without SIGPIPE"));
  if (!m) return m;
  BIO_meth_set_write(m.get(), WriteWithoutSignal);
  BIO_meth_set_read(m.get(), BIO_meth_get_read(socket));
  BIO_meth_set_ctrl(m.get(), BIO_meth_get_ctrl(socket));
  BIO_meth_set_create(m.get(), BIO_meth_get_create(socket));
  BIO_meth_set_destroy(m.get(), BIO_meth_get_destroy(socket));
  return m;
}

// Bytes that no TLS server sends first: a handshake that fails on them met something else.
bool NotTls(unsigned long error) {
  // Only the SSL library's own reasons count; the caller passes the oldest queued error.
  if (ERR_GET_LIB(error) != ERR_LIB_SSL) return false;
  switch (ERR_GET_REASON(error)) {
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
    case SSL_R_UNKNOWN_PROTOCOL:
    case SSL_R_HTTP_REQUEST:
    case SSL_R_HTTPS_PROXY_REQUEST:
    case SSL_R_WRONG_SSL_VERSION:
    case SSL_R_UNEXPECTED_MESSAGE:
    case SSL_R_UNEXPECTED_RECORD:
    case SSL_R_LENGTH_MISMATCH:
    case SSL_R_BAD_PACKET_LENGTH:
    case SSL_R_BAD_LENGTH:
    case SSL_R_ENCRYPTED_LENGTH_TOO_LONG:
      return true;
    default:
      return false;
  }
}

// Why a handshake failed for good, in words for the user.
ESmtpError HandshakeFailure(SSL* ssl, int result) {
  // The certificate verdict comes first, so a rejected certificate is reported as such whatever
  // the handshake call returned; an issuer missing from the trusted store gets sfUnknownAuthority,
  // every other verify error sfTls.
  const long verified = SSL_get_verify_result(ssl);
  if (verified != X509_V_OK)
    return ESmtpError(verified == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ? sfUnknownAuthority : sfTls,
                      std::string("The mail server's certificate was not accepted (") +
                          X509_verify_cert_error_string(verified) + ")");
  const int e = SSL_get_error(ssl, result);
  const unsigned long error = ERR_peek_error();
  // A system call error, a closure alert or an end of stream mid-handshake all mean the server
  // went away.
  if (e == SSL_ERROR_SYSCALL || e == SSL_ERROR_ZERO_RETURN ||
      (ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING))
    return ESmtpError(sfTls, "The mail server closed the connection while the secure connection was set up");
  if (NotTls(error)) return ESmtpError(sfTls, "The mail server did not answer in TLS");
  return ESmtpError(sfTls, "The mail server and this program could not agree on a secure connection");
}

bool IsPlainAscii(const std::string& line) {
  // One line over 76 characters, or with any control or non-ASCII byte (a tab included), makes the
  // whole body quoted-printable.
  if (line.size() > 76) return false;
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

bool IsIpLiteral(const std::string& host) {
  // 16 bytes hold an IPv6 address, the larger of the two.
  unsigned char buf[16];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

std::vector<std::string> QuotedPrintableLines(std::string_view line) {
  static const char kHex[] = "0123456789ABCDEF";
  // Starts with one empty line, so an empty input still yields one empty line and a blank body
  // line survives.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    // Blanks stay as they are unless they end the line, where they would be lost.
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && i + 1 < line.size());
    // Example: "a=b" gives "a=3Db", and the last space of "x " gives "x=20"; the shift and mask
    // give the two hex digits, 0xC3 giving "=C3".
    const std::string piece = literal ? std::string(1, static_cast<char>(c)) : std::string{'=', kHex[c >> 4], kHex[c & 15]};
    // 75 characters and the soft break's "=" make the longest line allowed.
    if (out.back().size() + piece.size() > 75) {
      out.back() += '=';
      out.emplace_back();
    }
    out.back() += piece;
  }
  return out;
}

// Builds the whole DATA text: headers, a blank line, the body and the final dot, every line ending
// in CR LF; Date and Message-ID are taken as given.
std::string SmtpDataText(const TPostMessage& m, const std::string& charset) {
  std::vector<std::string> body;
  for (const std::string& entry : m.Body)
    for (std::string& line : PhysicalLines(entry)) body.push_back(std::move(line));
  const bool quoted = !std::all_of(body.begin(), body.end(), IsPlainAscii);
  std::string to;
  // All recipients go into one To header, joined by ", ".
  for (const std::string& a : m.ToAddress) to += (to.empty() ? "" : ", ") + HeaderValue(a);
  std::string text;
  text += "From: " + Mailbox(m.FromName, m.FromAddress) + "\r\n";
  text += "To: " + to + "\r\n";
  text += "Subject: " + HeaderValue(m.Subject) + "\r\n";
  text += "Date: " + HeaderValue(m.Date) + "\r\n";
  if (!m.MessageId.empty()) text += "Message-ID: " + HeaderValue(m.MessageId) + "\r\n";
  text += "Mime-Version: 1.0\r\n";
  // A quoted-printable body always declares UTF-8; the charset argument is used only for bodies
  // sent as they are.
  text += "Content-Type: text/plain; charset=" + (quoted ? std::string("UTF-8") : HeaderValue(charset)) + "\r\n";
  if (quoted) text += "Content-Transfer-Encoding: quoted-printable\r\n";
  text += "\r\n";
  // Dot-stuffing: a line starting with "." gets a second one, so no body line or quoted-printable
  // piece can read as the end of the data.
  auto add = [&text](const std::string& line) { text += (line.starts_with('.') ? "." : "") + line + "\r\n"; };
  for (const std::string& line : body) {
    if (!quoted) {
      add(line);
      continue;
    }
    for (const std::string& piece : QuotedPrintableLines(line)) add(piece);
  }
  // The lone dot ends the DATA command.
  text += ".\r\n";
  return text;
}

// The local host name when IsDomain accepts it, otherwise the resolver's canonical name when that
// one passes, otherwise empty; a failed lookup gives empty even for a valid name.
std::string FullyQualifiedHostName() {
  char host[256] = {};
  // The size less one and the zeroed buffer keep a NUL even when gethostname truncates.
  if (gethostname(host, sizeof host - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_flags = AI_CANONNAME;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return {};
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  if (IsDomain(host)) return host;
  if (found->ai_canonname && IsDomain(found->ai_canonname)) return found->ai_canonname;
  return {};
}

// The socket's local address as an EHLO literal: "[a.b.c.d]" for IPv4 and IPv4-mapped IPv6,
// "[IPv6:...]" for other IPv6, empty for anything else or on failure.
std::string AddressLiteral(int fd) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    return inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text) ? "[" + std::string(text) + "]" : "";
  }
  if (a.ss_family != AF_INET6) return {};
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
    return inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text) ? "[" + std::string(text) + "]" : "";
  return inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text) ? "[IPv6:" + std::string(text) + "]" : "";
}

// Builds "<microseconds.pid.hex@host>", using fallbackDomain and then "localhost" when no fully
// qualified name is found.
std::string NewMessageId(const std::string& fallbackDomain) {
  std::string host = FullyQualifiedHostName();
  if (host.empty()) host = IsDomain(fallbackDomain) ? fallbackDomain : "localhost";
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::random_device random;
  // Two draws of random_device fill the 16 hex digits beside the time and the process id.
  const uint64_t r = (static_cast<uint64_t>(random()) << 32) | random();
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
  return "<" + std::to_string(micros.count()) + "." + std::to_string(getpid()) + "." + hex + "@" + host + ">";
}

// The socket and, once set up, the TLS session over it.
struct TNMSMTP::Link {
  int fd = -1;
  std::unique_ptr<BIO_METHOD, BioMethodFree> socketMethod;
  std::unique_ptr<SSL_CTX, SslCtxFree> ctx;
  std::unique_ptr<SSL, SslFree> ssl;
  // The TLS session goes before the socket closes, since its BIO uses the descriptor without
  // owning it.
  ~Link() {
    ssl.reset();
    if (fd >= 0) close(fd);
  }
};

namespace {

// Waits until fd is ready for events, serving the loop between slices.
class Waiter {
 public:
  // A negative time-out becomes zero: the first Wait then polls once without waiting and raises
  // sfTimeout when the socket is not ready.
  Waiter(int timeoutMs, const std::function<void()>& onWait, const bool& aborted)
      : timeOut_(std::max(timeoutMs, 0)), deadline_(Clock::now() + timeOut_), onWait_(onWait), aborted_(aborted) {}
  // Bytes went out: the whole time-out starts again, and what the server
  // takes of them is counted from here.
  void Progress() {
    deadline_ = Clock::now() + timeOut_;
    // The maximum makes the first queue reading after a send count as progress; later ones count
    // only when the queue shrinks.
    unsent_ = std::numeric_limits<int>::max();
  }
  void Wait(int fd, short events) {
    for (;;) {
      if (aborted_) throw ESmtpError(sfAborted, "The operation was cancelled");
      // Time left may be negative; the clamp keeps each poll between 0 and one slice.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      pollfd p{fd, events, 0};
      const int n = poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kSliceMs)));
      // EINTR counts as an empty slice and goes round again.
      if (n < 0 && errno != EINTR) throw ESmtpError(sfClosed, "The connection to the mail server failed");
      if (n > 0) return;
      // Only while waiting to write does a draining send queue count as progress.
      if (events & POLLOUT) RestartWhenTaken(fd);
      // Only a look at the socket tells the time-out: this program may have been held up itself.
      if (Clock::now() >= deadline_) throw ESmtpError(sfTimeout, "The mail server did not answer in time");
      if (onWait_) onWait_();
    }
  }
  // A sign of life too: the server took some of the bytes sent, though not
  // yet so many that the socket is writable again.
  void RestartWhenTaken(int fd) {
    int unsent = 0;
    // SIOCOUTQ gives the bytes still in the socket's send queue; when the ioctl fails the deadline
    // stays as it is.
    if (ioctl(fd, SIOCOUTQ, &unsent) != 0) return;
    if (unsent < unsent_) deadline_ = Clock::now() + timeOut_;
    unsent_ = unsent;
  }
  // After a TLS call that did not complete: waits for what it asks for, or
  // raises failure with text when the call failed for good.
  void WaitForTls(SSL* ssl, int result, int fd, TSmtpFailure failure, const char* text) {
    // Either TLS call may ask for either direction, so the wait follows what SSL_get_error
    // reports, not the call made.
    const int e = SSL_get_error(ssl, result);
    if (e == SSL_ERROR_WANT_READ)
      Wait(fd, POLLIN);
    else if (e == SSL_ERROR_WANT_WRITE)
      Wait(fd, POLLOUT);
    else
      throw ESmtpError(failure, text);
  }

 private:
  std::chrono::milliseconds timeOut_;
  Clock::time_point deadline_;
  int unsent_ = std::numeric_limits<int>::max();
  // Held by reference: an Abort made from OnWait is seen at the next round, and the Waiter must
  // not outlive the members it refers to.
  const std::function<void()>& onWait_;
  const bool& aborted_;
};

int ConnectOne(const addrinfo* a, Waiter& waiter) {
  // Nonblocking, so connect returns EINPROGRESS and the wait can be sliced, timed and aborted.
  const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  try {
    // A time-out or abort closes this socket and ends the loop over addresses; a refused address
    // only returns -1, so the next one is tried.
    waiter.Wait(fd, POLLOUT);
  } catch (...) {
    close(fd);
    throw;
  }
  int err = 0;
  socklen_t len = sizeof err;
  // Once writable, SO_ERROR holds the outcome of the connect.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TNMSMTP::TNMSMTP() = default;
TNMSMTP::~TNMSMTP() = default;

bool TNMSMTP::Connected() const { return link_ != nullptr; }

void TNMSMTP::Close() {
  // Also clears the reply reader and flags, so the next Connect starts with no buffered bytes or
  // stale state.
  link_.reset();
  reader_.Clear();
  extended_ = false;
  awaitingCommand_ = false;
}

template <class F>
auto TNMSMTP::ClosingUnlessStanding(F f) {
  try {
    return f();
  } catch (...) {
    if (!awaitingCommand_) Close();
    throw;
  }
}

void TNMSMTP::Abort() {
  // Called from OnWait, the next round of the wait raises sfAborted, and read and write loops find
  // link_ gone.
  aborted_ = true;
  Close();
}

void TNMSMTP::Connect() {
  Close();
  // aborted_ is cleared only here, so after Abort every Write fails until the next Connect.
  aborted_ = false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(Port);
  if (Host.empty() || getaddrinfo(Host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
    throw ESmtpError(sfConnect, "The mail server's name could not be resolved");
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  int fd = -1;
  try {
    // One Waiter and one deadline serve all addresses: TimeOut bounds the attempts together, not
    // each one.
    Waiter waiter(TimeOut, OnWait, aborted_);
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = ConnectOne(a, waiter);
  } catch (const ESmtpError& e) {
    if (OnConnectionFailed) OnConnectionFailed(this);
    throw;
  }
  if (fd < 0) {
    if (OnConnectionFailed) OnConnectionFailed(this);
    throw ESmtpError(sfConnect, "The mail server could not be reached");
  }
  link_ = std::make_unique<Link>();
  link_->fd = fd;
  helloName_ = FullyQualifiedHostName();
  // When neither name nor address can be found the EHLO name stays empty.
  if (helloName_.empty()) helloName_ = AddressLiteral(fd);
  ClosingUnlessStanding([this] { Greet(); });
  if (OnConnect) OnConnect(this);
}

bool TNMSMTP::Offers(std::string_view keyword, std::string_view parameter) const {
  // extended_ is false after HELO or before any EHLO, so nothing counts as offered then.
  return extended_ && OffersExtension(ehlo_, keyword, parameter);
}

void TNMSMTP::Greet() {
  // Implicit TLS: the handshake comes before the greeting, so even the greeting is read encrypted.
  if (Security == msTls) StartTls();
  const TSmtpReply greeting = ReadReply(TimeOut);
  if (greeting.Code >= 400)
    throw ESmtpError(sfRefused, "The mail server refused the connection", QuotedReply(greeting));
  Hello();
  if (Security == msStartTls) {
    // Nothing of the login travels before the channel is secure.
    if (extended_ && !Offers("STARTTLS"))
      throw ESmtpError(sfTls, "The mail server does not offer STARTTLS, which the setting MailSecurity asks for");
    if (Transaction("STARTTLS") != 220)
      throw ESmtpError(sfTls, "The mail server offers no secure connection", QuotedReply(reply_));
    StartTls();
    // What the server offered in the clear no longer counts.
    Hello();
  }
}

void TNMSMTP::Hello() {
  const std::string& name = helloName_;
  extended_ = false;
  // A 5xx to EHLO falls back to HELO; 4xx and other replies of 300 or more fail outright.
  const int code = Transaction("EHLO " + name);
  if (code >= 500 && code < 600) {
    // A server of the older protocol knows only HELO.
    if (Transaction("HELO " + name) >= 300)
      throw ESmtpError(sfRefused, "The mail server refused HELO", QuotedReply(reply_));
    return;
  }
  if (code >= 300) throw ESmtpError(sfRefused, "The mail server refused EHLO", QuotedReply(reply_));
  extended_ = true;
  // The whole EHLO reply is kept for Offers to search.
  ehlo_ = reply_;
}

void TNMSMTP::StartTls() {
  // Cleared so that a failed handshake closes the link.
  awaitingCommand_ = false;
  Link& l = *link_;
  l.ctx.reset(SSL_CTX_new(TLS_client_method()));
  if (!l.ctx) throw ESmtpError(sfTls, "The secure connection could not be set up");
  // At least TLS 1.2; SSL_VERIFY_PEER without a callback makes the handshake fail on a certificate
  // that does not verify.
  SSL_CTX_set_min_proto_version(l.ctx.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(l.ctx.get(), SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_verify_paths(l.ctx.get());
  // Only a regular file: OpenSSL would wait for ever on a FIFO's writer.
  if (!CaFile.empty() &&
      (!FileExists(CaFile) || SSL_CTX_load_verify_locations(l.ctx.get(), CaFile.c_str(), nullptr) != 1))
    throw ESmtpError(sfTls, "The trusted certificate file could not be read");
  l.ssl.reset(SSL_new(l.ctx.get()));
  l.socketMethod = SocketMethodWithoutSignal();
  BIO* bio = l.socketMethod ? BIO_new(l.socketMethod.get()) : nullptr;
  if (!l.ssl || !bio) {
    BIO_free(bio);
    throw ESmtpError(sfTls, "The secure connection could not be set up");
  }
  // BIO_NOCLOSE leaves the descriptor to Link; the one BIO serves both directions and the SSL
  // object owns it.
  BIO_set_fd(bio, l.fd, BIO_NOCLOSE);
  SSL_set_bio(l.ssl.get(), bio, bio);
  SSL* ssl = l.ssl.get();
  // The certificate must name the host we asked for.
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  // An IP host is matched against the certificate's IP entries and gets no server name; a name is
  // matched without partial wildcards and sent as SNI.
  if (IsIpLiteral(Host)) {
    X509_VERIFY_PARAM_set1_ip_asc(param, Host.c_str());
  } else {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, Host.c_str(), 0);
    SSL_set_tlsext_host_name(ssl, Host.c_str());
  }
  // Bytes already read in the clear would be lost: a server that sends them early is not trusted.
  if (reader_.Pending() != 0) throw ESmtpError(sfTls, "The mail server sent data before the secure connection");
  Waiter waiter(TimeOut, OnWait, aborted_);
  for (;;) {
    // Cleared before each attempt, so HandshakeFailure reads errors of this attempt only.
    ERR_clear_error();
    const int r = SSL_connect(ssl);
    if (r == 1) break;
    const int e = SSL_get_error(ssl, r);
    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) throw HandshakeFailure(ssl, r);
    // Only WANT_READ or WANT_WRITE reach here, so the empty failure text is never raised.
    waiter.WaitForTls(ssl, r, l.fd, sfTls, "");
  }
}

void TNMSMTP::SendLine(const std::string& line) { Write(line + "\r\n"); }

// A 40 KiB text goes as Writes of 16, 16 and 8 KiB with OnWait between; each Write has its own
// full TimeOut.
void TNMSMTP::SendText(const std::string& text) {
  for (size_t at = 0; at < text.size(); at += kPieceSize) {
    Write(text.substr(at, kPieceSize));
    if (OnWait) OnWait();
  }
}

void TNMSMTP::Write(const std::string& data) {
  if (aborted_) throw ESmtpError(sfAborted, "The operation was cancelled");
  if (!link_) throw ESmtpError(sfClosed, "Not connected to the mail server");
  // Cleared before any byte goes, so a failure in mid-command closes the link.
  awaitingCommand_ = false;
  Waiter waiter(TimeOut, OnWait, aborted_);
  size_t sent = 0;
  while (sent < data.size()) {
    // Checked each round because OnWait, run during a wait, may Abort or close the link.
    if (!link_) throw ESmtpError(sfAborted, "The operation was cancelled");
    Link& l = *link_;
    if (l.ssl) {
      ERR_clear_error();
      size_t n = 0;
      // SSL_write_ex may take only part; the loop resumes from sent.
      const int r = SSL_write_ex(l.ssl.get(), data.data() + sent, data.size() - sent, &n);
      if (r == 1) {
        sent += n;
        waiter.Progress();
        continue;
      }
      waiter.WaitForTls(l.ssl.get(), r, l.fd, sfClosed, "The mail server closed the connection");
      continue;
    }
    const ssize_t n = send(l.fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      waiter.Progress();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      waiter.Wait(l.fd, POLLOUT);
    } else {
      throw ESmtpError(sfClosed, "The mail server closed the connection");
    }
  }
}

// Returns a reply already buffered before reading more, so replies that came in one chunk are not
// lost; the time-out is a parameter so the reply after DATA can wait longer.
TSmtpReply TNMSMTP::ReadReply(int timeOut) {
  awaitingCommand_ = false;
  Waiter waiter(timeOut, OnWait, aborted_);
  char buf[4096];
  for (;;) {
    if (auto reply = reader_.Next()) {
      reply_ = *reply;
      // After a 3xx the server waits for more of the command; a 421 closes the channel.
      awaitingCommand_ = (reply->Code < 300 || reply->Code >= 400) && reply->Code != 421;
      return *reply;
    }
    if (!link_) throw ESmtpError(sfAborted, "The operation was cancelled");
    Link& l = *link_;
    if (l.ssl) {
      ERR_clear_error();
      size_t n = 0;
      const int r = SSL_read_ex(l.ssl.get(), buf, sizeof buf, &n);
      if (r == 1) {
        reader_.Feed(std::string_view(buf, n));
        continue;
      }
      waiter.WaitForTls(l.ssl.get(), r, l.fd, sfClosed, "The mail server closed the connection");
      continue;
    }
    const ssize_t n = recv(l.fd, buf, sizeof buf, 0);
    if (n > 0) {
      reader_.Feed(std::string_view(buf, static_cast<size_t>(n)));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      waiter.Wait(l.fd, POLLIN);
    } else {
      throw ESmtpError(sfClosed, "The mail server closed the connection");
    }
  }
}

// Only the code returns; the full reply stays in reply_ for QuotedReply.
int TNMSMTP::Transaction(const std::string& command) {
  return ClosingUnlessStanding([&] {
    SendLine(command);
    return ReadReply(TimeOut).Code;
  });
}

void TNMSMTP::SendMail() {
  ClosingUnlessStanding([this] { Send(); });
}

// RSET first drops any transaction an earlier failed SendMail left open. Any reply of 400 or more
// raises sfRefused with the server's words and leaves the connection standing; one refused
// recipient ends the send.
void TNMSMTP::Send() {
  auto require = [this](int code) {
    if (code >= 400) throw ESmtpError(sfRefused, "The mail server refused the message", QuotedReply(reply_));
  };
  require(Transaction("RSET"));
  require(Transaction("MAIL FROM:<" + Address(PostMessage.FromAddress) + ">"));
  for (const std::string& to : PostMessage.ToAddress) require(Transaction("RCPT TO:<" + Address(to) + ">"));
  // The 354 to DATA passes, being below 400, and leaves awaitingCommand_ clear, so a failure while
  // the text goes closes the link.
  require(Transaction("DATA"));
  SendText(SmtpDataText(PostMessage, Charset));
  // The server may check the whole message before it answers.
  require(ReadReply(std::max(TimeOut, kFinalReplyTimeOut)).Code);
}

void TNMSMTP::Disconnect() {
  // No QUIT when the server is not waiting for a command (mid-DATA, after 421, or unconnected);
  // the link just closes.
  if (!awaitingCommand_) {
    Close();
    return;
  }
  const int saved = TimeOut;
  // QUIT gets at most two seconds: a TimeOut of 30000 waits 2000.
  TimeOut = std::min(TimeOut, 2000);
  try {
    Transaction("QUIT");
  } catch (const ESmtpError&) {
    // The connection goes either way.
  }
  TimeOut = saved;
  Close();
}
