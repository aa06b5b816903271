#include "platform/net/SmtpReply.h"

#include "platform/net/NMSMTP.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<TSmtpReply> TSmtpReplyReader::Next() {
  for (;;) {
    const size_t lf = buffer_.find('\n');
    if (lf == std::string::npos) {
      if (buffer_.size() > kMaxLine) throw ESmtpProtocolError("The server's reply line is too long");
      return std::nullopt;
    }
    std::string line = buffer_.substr(0, lf);
    buffer_.erase(0, lf + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) throw ESmtpProtocolError("The server's reply line is too long");
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
      throw ESmtpProtocolError("The server's reply is not SMTP");
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (inReply_ && code != partial_.Code) throw ESmtpProtocolError("The server's reply is not SMTP");
    if (inReply_) partial_.Text += '\n';
    partial_.Code = code;
    partial_.Text += line.size() > 4 ? line.substr(4) : std::string();
    if (partial_.Text.size() > kMaxReply) throw ESmtpProtocolError("The server's reply is too long");
    inReply_ = true;
    if (line.size() > 3 && line[3] == '-') continue;
    TSmtpReply done = std::move(partial_);
    partial_ = TSmtpReply();
    inReply_ = false;
    return done;
  }
}
