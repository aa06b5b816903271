#pragma once
// An SMTP client over sockets, with TLS (from the first byte, or after
// STARTTLS) that checks the server's certificate and name. Every wait is
// bounded by TimeOut and calls OnWait between short slices, so that a window's
// loop keeps running; Abort ends the wait in progress.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SmtpReply.h"

// What went wrong, so that the caller can tell the user.
enum TSmtpFailure { sfConnect, sfTls, sfRefused, sfTimeout, sfClosed, sfAborted, sfProtocol };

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
};

// The DATA text of a message: headers without line breaks or control
// characters, every body line dot-stuffed, CR LF throughout, up to the final ".".
// A body with a line longer than 76 characters or a byte outside printable
// ASCII goes as quoted-printable UTF-8; any other under charset as it is.
std::string SmtpDataText(const TPostMessage& message, const std::string& charset);
// One body line as quoted-printable lines of at most 76 characters; all but
// the last end in the soft break "=".
std::vector<std::string> QuotedPrintableLines(std::string_view line);

class TNMSMTP : public TObject {
 public:
  TNMSMTP();
  ~TNMSMTP() override;

  std::string Host;
  int Port = 25;
  std::string UserID;
  int ReportLevel = 0;  // no status is reported
  int TimeOut = 30000;  // milliseconds, for each wait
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
  // the greeting (400 and up fail), sends "EHLO " + UserID, or "HELO " + UserID
  // when EHLO gets a 5xx (300 and up fail), sets up TLS as Security says (EHLO
  // again inside it), and runs OnConnect before returning.
  void Connect();
  // Sends one command line and reads its reply; fails only on I/O or time-out.
  int Transaction(const std::string& command);
  // RSET, MAIL FROM, RCPT TO, DATA and the message; a refusal fails.
  void SendMail();
  // QUIT (its reply not awaited for long), then the connection closes.
  void Disconnect();
  // Ends the operation waiting now (it fails with sfAborted) and the connection.
  void Abort();

  TNotifyEvent OnConnect;
  TNotifyEvent OnConnectionFailed;
  std::function<void()> OnWait;

 private:
  struct Link;
  void Close();
  void SendLine(const std::string& line);
  TSmtpReply ReadReply();
  void Greet();
  void Hello();
  void StartTls();
  std::unique_ptr<Link> link_;
  TSmtpReplyReader reader_;
  TSmtpReply reply_;
  TSmtpReply ehlo_;
  bool extended_ = false;
  bool aborted_ = false;
};
