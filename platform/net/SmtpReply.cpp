/*
 * Parses SMTP replies out of raw bytes and shows them to a user. TSmtpReplyReader::Next takes
 * LF-ended lines from the buffer that Feed appends to. It checks that each line has a three-digit
 * code and then a blank or a dash, and it gathers dash lines into partial_ until a line without a
 * dash ends the reply. partial_ and inReply_ persist between calls, so one reply may arrive over
 * many feeds. OffersExtension searches the lines of an EHLO reply after the first, and QuotedReply
 * flattens a reply into one short printable line.
 */
#include "platform/net/SmtpReply.h"

#include <vector>

#include "platform/net/NMSMTP.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares without regard to ASCII case; other bytes must match exactly, so "auth" matches "AUTH".
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// The words of one line, split at blanks and at "=" (the old "AUTH=LOGIN" form).
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '=')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=') ++i;
    // A run of separators yields no empty words, so "AUTH=LOGIN PLAIN" gives AUTH, LOGIN, PLAIN.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool OffersExtension(const TSmtpReply& ehlo, std::string_view keyword, std::string_view parameter) {
  std::string_view text = ehlo.Text;
  // The first line greets; each further line is one extension.
  size_t lf = text.find('\n');
  while (lf != std::string_view::npos) {
    // The first pass drops the greeting line. lf then marks the end of the current line, or is
    // npos for the last line, and substr(0, npos) takes the rest. A continue still moves on,
    // because the next pass removes up to this lf.
    text.remove_prefix(lf + 1);
    lf = text.find('\n');
    const std::vector<std::string_view> words = Words(text.substr(0, lf));
    if (words.empty() || !SameWord(words[0], keyword)) continue;
    // An empty parameter asks only for the keyword. Otherwise any later word on that line must
    // match, e.g. "AUTH PLAIN LOGIN" with "login".
    if (parameter.empty()) return true;
    for (size_t i = 1; i < words.size(); ++i)
      if (SameWord(words[i], parameter)) return true;
  }
  return false;
}

std::string QuotedReply(const TSmtpReply& reply) {
  // A reply with empty text gives the code alone, e.g. "250".
  std::string line = std::to_string(reply.Code);
  if (!reply.Text.empty()) line += ' ';
  for (const char c : reply.Text) {
    const auto u = static_cast<unsigned char>(c);
    // Line breaks and tabs become blanks, other control bytes and DEL are dropped, and bytes from
    // 0x80 up are kept so UTF-8 passes through.
    if (c == '\n' || c == '\t')
      line += ' ';
    else if (u >= 0x20 && u != 0x7F)
      line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // 197 bytes plus "..." gives exactly kMaxQuote. If line[cut] is a UTF-8 continuation byte, cut
  // steps back to that character's lead byte, so the whole character is dropped.
  if (line.size() > kMaxQuote) {
    size_t cut = kMaxQuote - 3;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
    line = line.substr(0, cut) + "...";
  }
  return line;
}

namespace {

}  // namespace

std::optional<TSmtpReply> TSmtpReplyReader::Next() {
  for (;;) {
    const size_t lf = buffer_.find('\n');
    // Without an LF the buffer holds part of a line. Past kMaxLine bytes it fails at once instead
    // of growing without bound.
    if (lf == std::string::npos) {
      if (buffer_.size() > kMaxLine) throw ESmtpProtocolError("The server's reply line is too long");
      return std::nullopt;
    }
    std::string line = buffer_.substr(0, lf);
    buffer_.erase(0, lf + 1);
    // Dropping a trailing CR accepts both CR LF and a bare LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) throw ESmtpProtocolError("The server's reply line is too long");
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
      throw ESmtpProtocolError("The server's reply is not SMTP");
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    // Each line of a multi-line reply must repeat the first code: "250-a" followed by "251 b"
    // fails.
    if (inReply_ && code != partial_.Code) throw ESmtpProtocolError("The server's reply is not SMTP");
    if (inReply_) partial_.Text += '\n';
    partial_.Code = code;
    // "250" and "250 " both add empty text.
    partial_.Text += line.size() > 4 ? line.substr(4) : std::string();
    if (partial_.Text.size() > kMaxReply) throw ESmtpProtocolError("The server's reply is too long");
    inReply_ = true;
    // A dash line continues the reply. If no further line is buffered, the next pass returns
    // nullopt and keeps partial_ for the next Feed.
    if (line.size() > 3 && line[3] == '-') continue;
    TSmtpReply done = std::move(partial_);
    partial_ = TSmtpReply();
    inReply_ = false;
    return done;
  }
}
