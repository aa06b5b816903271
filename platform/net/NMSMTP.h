#pragma once
// An SMTP client over sockets, with TLS (from the first byte, or after
// STARTTLS) that checks the server's certificate and name. Every wait is
// bounded by TimeOut (the one for the message's final reply by
// kFinalReplyTimeOut) and calls OnWait between short slices, so that a window's
// loop keeps running; Abort ends the wait in progress. While bytes go out, a
// wait ends only when the server takes none for a whole TimeOut.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SmtpReply.h"

// What went wrong, so that the caller can tell the user.
// sfUnknownAuthority: the TLS failure of a certificate whose issuer no trusted
// certificate names.
enum TSmtpFailure { sfConnect, sfTls, sfUnknownAuthority, sfRefused, sfTimeout, sfClosed, sfAborted, sfProtocol };

class ESmtpError : public Exception {
 public:
  ESmtpError(TSmtpFailure failure, std::string message, std::string reply = {})
      : Exception(std::move(message)), failure_(failure), reply_(std::move(reply)) {}
  TSmtpFailure Failure() const { return failure_; }
  // The server's answer that caused it, on one line (QuotedReply), or empty.
  const std::string& Reply() const { return reply_; }

 private:
  TSmtpFailure failure_;
  std::string reply_;
};

class ESmtpProtocolError : public ESmtpError {
 public:
  explicit ESmtpProtocolError(std::string message) : ESmtpError(sfProtocol, std::move(message)) {}
};

// msStartTls: greeting and EHLO in the clear, then STARTTLS and EHLO again
// inside TLS. msTls: TLS from the first byte. msNone: no TLS at all.
enum TMailSecurity { msStartTls, msTls, msNone };

struct TPostMessage {
  std::string FromAddress;
  std::string FromName;
  std::vector<std::string> ToAddress;
  std::string Subject;
  std::vector<std::string> Body;  // entries may hold line breaks of their own
  std::string Date;
  std::string MessageId;  // with its angle brackets; no header when empty
};

// The DATA text of a message: headers without line breaks or control
// characters, every body line dot-stuffed, CR LF throughout, up to the final ".".
// FromName is the display name of the one sender address: a quoted-string, or
// UTF-8 encoded-words where it holds a byte outside ASCII.
// A body with a line longer than 76 characters or a byte outside printable
// ASCII goes as quoted-printable UTF-8; any other under charset as it is.
std::string SmtpDataText(const TPostMessage& message, const std::string& charset);
// One body line as quoted-printable lines of at most 76 characters; all but
// the last end in the soft break "=".
std::vector<std::string> QuotedPrintableLines(std::string_view line);

// This machine's fully qualified domain name: its host name, or the name that
// resolves for it, when that holds a dot and is a domain; else empty.
std::string FullyQualifiedHostName();
// The address literal of the local end of a connected socket, "[127.0.0.1]"
// or "[IPv6:::1]"; empty when the socket has no such address.
std::string AddressLiteral(int fd);
// "<time.pid.random@host>", host being FullyQualifiedHostName() or, without
// one, fallbackDomain.
std::string NewMessageId(const std::string& fallbackDomain);

class TNMSMTP : public TObject {
 public:
  TNMSMTP();
  ~TNMSMTP() override;

  std::string Host;
  int Port = 25;
  std::string UserID;
  int ReportLevel = 0;  // no status is reported
  int TimeOut = 30000;  // milliseconds, for each wait
  // The wait for the reply to the message's final "." (RFC 5321 4.5.3.2).
  static constexpr int kFinalReplyTimeOut = 10 * 60 * 1000;
  TMailSecurity Security = msStartTls;
  std::string CaFile;  // an extra trust anchor beside the system's
  std::string Charset = "us-ascii";
  TPostMessage PostMessage;

  bool Connected() const;
  int ReplyNumber() const { return reply_.Code; }
  const TSmtpReply& Reply() const { return reply_; }
  // The server took EHLO (not only HELO) in the greeting just made.
  bool Extended() const { return extended_; }
  // Its EHLO reply names the extension (and parameter); false after HELO.
  bool Offers(std::string_view keyword, std::string_view parameter = {}) const;

  // Resolves Host (failing without OnConnectionFailed when it cannot), connects
  // (firing OnConnectionFailed, then failing, when that cannot be done), takes
  // the greeting (400 and up fail), sends "EHLO " + this machine's name (its
  // FullyQualifiedHostName, else the AddressLiteral of the connection), or
  // "HELO " + that name when EHLO gets a 5xx (300 and up fail), sets up TLS as
  // Security says (EHLO again inside it), and runs OnConnect before returning.
  // A failure after which the server awaits a command leaves the connection
  // standing, for Disconnect's QUIT; any other closes it.
  void Connect();
  // Sends one command line and reads its reply; fails only on I/O or time-out.
  int Transaction(const std::string& command);
  // RSET, MAIL FROM, RCPT TO, DATA and the message; a refusal fails. The
  // message goes in pieces, OnWait served between them; its final reply is
  // awaited for kFinalReplyTimeOut.
  void SendMail();
  // QUIT (its reply not awaited for long) where the server awaits a command,
  // then the connection closes.
  void Disconnect();
  // Ends the operation waiting now (it fails with sfAborted) and the connection.
  void Abort();

  TNotifyEvent OnConnect;
  TNotifyEvent OnConnectionFailed;
  std::function<void()> OnWait;

 private:
  struct Link;
  void Close();
  template <class F>
  auto ClosingUnlessStanding(F f);
  void SendLine(const std::string& line);
  void Write(const std::string& data);
  void SendText(const std::string& text);
  TSmtpReply ReadReply(int timeOut);
  void Send();
  void Greet();
  void Hello();
  void StartTls();
  std::unique_ptr<Link> link_;
  TSmtpReplyReader reader_;
  TSmtpReply reply_;
  TSmtpReply ehlo_;
  std::string helloName_;
  bool extended_ = false;
  bool aborted_ = false;
  // The last reply came whole, was no 3xx and no 421, and nothing was sent since.
  bool awaitingCommand_ = false;
};
