/*
 * Reads back a mail message the way the tests need it. HeadersOf and DecodedBody split the message
 * at the first empty line, and DecodedBody undoes quoted-printable when the headers name it.
 * Unstuffed strips the dot-stuffing from DATA lines. Mailboxes parses a From value through
 * MailboxReader, whose methods share one cursor, at_, over a string_view. List calls Mailbox
 * repeatedly and expects a comma or the end after each one. Display-name words that are
 * encoded-words are decoded through Decoded, which hands the text to DecodeBase64 or
 * DecodeQuotedPrintable.
 */
#include "tests/bugmail/MailText.h"

#include <cstring>

#include "bugmail/AutoMailUnit.h"

namespace {

// Maps one upper-case hex digit to 0–15. Any other character gives -1, which makes
// DecodeQuotedPrintable treat the escape as bad.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not what an encoder writes
}

}  // namespace

// Copies bytes through, turning "=XY" into the byte 16*X+Y (so "=3D" gives 3*16+13 = 61) and
// dropping "=" CR LF soft breaks. Any other "=", including one in the last two bytes, becomes the
// marker "<bad escape>". The loop then goes on with the very next character, so the two characters
// after that "=" stay in the output.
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

// Cuts at the first CR LF CR LF and keeps the first CR LF, so the last header line still ends in
// CR LF and callers can search for "\r\nName: value\r\n". A message with no empty line is returned
// whole.
std::string HeadersOf(const std::string& message) {
  const size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? message : message.substr(0, end + 2);
}

// The body starts after the four separator bytes; without a separator the result is empty. The
// encoding header is found only with a CR LF before it and its exact value after it.
std::string DecodedBody(const std::string& message) {
  const size_t end = message.find("\r\n\r\n");
  if (end == std::string::npos) return {};
  const std::string body = message.substr(end + 4);
  const bool quoted = HeadersOf(message).find("\r\nContent-Transfer-Encoding: quoted-printable\r\n") != std::string::npos;
  return quoted ? DecodeQuotedPrintable(body) : body;
}

// Splits into lines that keep their CR LF (the last one may lack it) and drops one leading "."
// from each. For example "..a\r\n.\r\n" gives ".a\r\n\r\n".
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

namespace {

// The c != 0 test is needed because strchr also finds the string's terminating NUL, which would
// count a NUL byte as atext.
bool IsAtext(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c));
}

// A quoted word has its quotes and backslash escapes removed; it is never decoded as an
// encoded-word or taken as part of an address.
struct Word {
  std::string text;
  bool quoted;
};

class MailboxReader {
 public:
  explicit MailboxReader(std::string_view v) : v_(v) {}

  // A trailing comma or an empty value gives nullopt, because Mailbox then reaches the end with no
  // '<' or '@'.
  std::optional<std::vector<TMailbox>> List() {
    std::vector<TMailbox> list;
    for (;;) {
      auto mailbox = Mailbox();
      if (!mailbox) return std::nullopt;
      list.push_back(*mailbox);
      SkipBlanks();
      if (at_ == v_.size()) return list;
      if (v_[at_] != ',') return std::nullopt;
      ++at_;
    }
  }

 private:
  // Skips spaces, tabs and parenthesised comments in any mix. An unclosed comment runs to the end
  // of the input.
  void SkipBlanks() {
    for (;;) {
      while (at_ < v_.size() && (v_[at_] == ' ' || v_[at_] == '\t')) ++at_;
      if (at_ == v_.size() || v_[at_] != '(') return;
      // depth rises to 1 on the opening '(' and only the matching ')' brings it back to 0. A
      // backslash skips the next character, so "\)" does not close the comment.
      for (int depth = 0; at_ < v_.size(); ++at_) {  // a comment, nested ones in it
        if (v_[at_] == '\\') ++at_;
        else if (v_[at_] == '(') ++depth;
        else if (v_[at_] == ')' && --depth == 0) break;
      }
      if (at_ < v_.size()) ++at_;
    }
  }

  // A backslash in a quoted-string takes the next character literally; an unclosed quote or a
  // final backslash gives nullopt. An atom may contain '.', so a dotted domain comes back as one
  // word. A character such as ':' or '>' gives an empty atom and so nullopt, which is how a group
  // fails.
  std::optional<Word> NextWord() {
    SkipBlanks();
    if (at_ < v_.size() && v_[at_] == '"') {
      std::string text;
      for (++at_; at_ < v_.size() && v_[at_] != '"'; ++at_) {
        if (v_[at_] == '\\' && ++at_ == v_.size()) return std::nullopt;
        text += v_[at_];
      }
      if (at_ == v_.size()) return std::nullopt;
      ++at_;
      return Word{text, true};
    }
    const size_t start = at_;
    while (at_ < v_.size() && (IsAtext(v_[at_]) || v_[at_] == '.')) ++at_;
    if (at_ == start) return std::nullopt;
    return Word{std::string(v_.substr(start, at_ - start)), false};
  }

  // Example: "=?UTF-8?Q?a_b?=" has q1 = 7 and q2 = 9, and its text is the 15-9-3 = 3 bytes "a_b",
  // which become "a b". The charset is not checked and the bytes come back as decoded.
  static std::optional<std::string> Decoded(const std::string& atom) {
    if (!atom.starts_with("=?") || !atom.ends_with("?=")) return std::nullopt;
    const size_t q1 = atom.find('?', 2), q2 = q1 == std::string::npos ? q1 : atom.find('?', q1 + 1);
    if (q2 == std::string::npos || q2 != q1 + 2 || atom.size() < q2 + 3) return std::nullopt;
    const std::string text = atom.substr(q2 + 1, atom.size() - q2 - 3);
    const char encoding = atom[q1 + 1];
    if (encoding == 'B' || encoding == 'b') return DecodeBase64(text);
    if (encoding != 'Q' && encoding != 'q') return std::nullopt;
    std::string spaced = text;
    for (char& c : spaced)
      if (c == '_') c = ' ';
    return DecodeQuotedPrintable(spaced);
  }

  // Requires exactly one '@', neither first nor last, and only atext, '.' and '@' characters
  // throughout.
  static bool IsAddress(std::string_view a) {
    const size_t at = a.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == a.size() || a.find('@', at + 1) != a.npos) return false;
    for (const char c : a)
      if (!IsAtext(c) && c != '.' && c != '@') return false;
    return true;
  }

  std::optional<TMailbox> Mailbox() {
    std::vector<Word> phrase;
    for (;;) {
      SkipBlanks();
      if (at_ == v_.size() || v_[at_] == '<' || v_[at_] == '@' || v_[at_] == ',') break;
      auto word = NextWord();
      if (!word) return std::nullopt;
      phrase.push_back(*word);
    }
    if (at_ < v_.size() && v_[at_] == '@') {  // a bare address, no display name
      if (phrase.size() != 1 || phrase[0].quoted) return std::nullopt;
      ++at_;
      auto domain = NextWord();
      if (!domain || domain->quoted) return std::nullopt;
      const std::string address = phrase[0].text + "@" + domain->text;
      if (!IsAddress(address)) return std::nullopt;
      return TMailbox{"", address};
    }
    if (at_ == v_.size() || v_[at_] != '<') return std::nullopt;
    const size_t close = v_.find('>', at_);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string address(v_.substr(at_ + 1, close - at_ - 1));
    if (!IsAddress(address)) return std::nullopt;
    at_ = close + 1;
    TMailbox m{"", address};
    bool lastEncoded = false;
    for (size_t i = 0; i < phrase.size(); ++i) {
      // Quoted words are never decoded, so an encoded-word inside quotes stays literal.
      const auto decoded = phrase[i].quoted ? std::nullopt : Decoded(phrase[i].text);
      // The blanks between two encoded-words are no part of the text.
      if (i > 0 && !(decoded && lastEncoded)) m.Name += ' ';
      m.Name += decoded ? *decoded : phrase[i].text;
      lastEncoded = decoded.has_value();
    }
    return m;
  }

  // A view only, so the string it reads must outlive the reader.
  std::string_view v_;
  size_t at_ = 0;
};

}  // namespace

// The reader lives only for this call, so the view never outlives value.
std::optional<std::vector<TMailbox>> Mailboxes(std::string_view value) { return MailboxReader(value).List(); }
