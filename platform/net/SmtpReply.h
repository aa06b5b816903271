#pragma once
// Reading SMTP replies out of the bytes a server sends: "250-first", ...,
// "250 last" is one reply with the code of its last line.
#include <optional>
#include <string>
#include <string_view>

struct TSmtpReply {
  int Code = 0;
  std::string Text;  // the lines' texts joined by LF, codes left out
};

// Whether an EHLO reply names the extension keyword (and, when given, one of
// its parameters), without regard to case: "AUTH PLAIN LOGIN", "AUTH=LOGIN".
bool OffersExtension(const TSmtpReply& ehlo, std::string_view keyword, std::string_view parameter = {});

// The reply on one line, fit to quote to a user: code and text, control
// characters gone, blanks trimmed, at most kMaxQuote characters.
constexpr size_t kMaxQuote = 200;
std::string QuotedReply(const TSmtpReply& reply);

class TSmtpReplyReader {
 public:
  // Longest line taken; a longer one is a protocol error.
  static constexpr size_t kMaxLine = 4096;
  // Longest reply taken, all its lines together.
  static constexpr size_t kMaxReply = 64 * 1024;

  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole reply, if one has arrived. Raises ESmtpProtocolError on a
  // line that is not "ddd", "ddd text" or "ddd-text", on a reply whose lines
  // disagree about the code, and on over-long lines or replies.
  std::optional<TSmtpReply> Next();
  // Bytes that belong to no whole reply yet.
  size_t Pending() const { return buffer_.size(); }
  void Clear() {
    buffer_.clear();
    partial_ = TSmtpReply();
    inReply_ = false;
  }

 private:
  std::string buffer_;
  TSmtpReply partial_;
  bool inReply_ = false;
};
