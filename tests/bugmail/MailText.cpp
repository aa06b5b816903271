#include "tests/bugmail/MailText.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not what an encoder writes
}

}  // namespace

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
    } else if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;  // a soft break
    } else if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += "<bad escape>";
    }
  }
  return out;
}

std::string HeadersOf(const std::string& message) {
  const size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? message : message.substr(0, end + 2);
}

std::string DecodedBody(const std::string& message) {
  const size_t end = message.find("\r\n\r\n");
  if (end == std::string::npos) return {};
  const std::string body = message.substr(end + 4);
  const bool quoted = HeadersOf(message).find("\r\nContent-Transfer-Encoding: quoted-printable\r\n") != std::string::npos;
  return quoted ? DecodeQuotedPrintable(body) : body;
}

std::string Unstuffed(const std::string& data) {
  std::string out;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find("\r\n", start);
    end = end == std::string::npos ? data.size() : end + 2;
    const std::string_view line(data.data() + start, end - start);
    out += line.starts_with('.') ? line.substr(1) : line;
    start = end;
  }
  return out;
}
