/*
 * Checks that TSmtpReplyReader rebuilds SMTP replies from bytes fed in any split, hands out each
 * finished reply through Next, and throws ESmtpProtocolError on input that is not a reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/NMSMTP.h"
#include "platform/net/SmtpReply.h"

namespace {

TEST(SmtpReplyReader, JoinsMultiLineRepliesWhateverPiecesTheyComeIn) {
  // The bytes hold three replies. They mix CRLF with a bare LF after the last 250 line and end on
  // a code with no text.
  const std::string bytes = "220 ready\r\n250-peer greets\r\n250-AUTH LOGIN\r\n250 OK\n354\r\n";
  for (size_t piece : {size_t{1}, size_t{5}, bytes.size()}) {
    TSmtpReplyReader reader;
    std::vector<TSmtpReply> got;
    for (size_t i = 0; i < bytes.size(); i += piece) {
      reader.Feed(bytes.substr(i, piece));
      while (auto r = reader.Next()) got.push_back(*r);
    }
    ASSERT_EQ(got.size(), 3u) << piece;
    EXPECT_EQ(got[0].Code, 220);
    EXPECT_EQ(got[1].Code, 250);
    // The continuation lines lose their codes and are joined with newlines.
    EXPECT_EQ(got[1].Text, "peer greets\nAUTH LOGIN\nOK");
    EXPECT_EQ(got[2].Code, 354);
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

TEST(SmtpReplyReader, RefusesWhatIsNotAReply) {
  // Each case breaks one rule: letters, two digits, a letter in the code, a bad separator, a code
  // that changes inside a multi-line reply, or a line longer than kMaxLine.
  const std::string cases[] = {"hello\r\n", "25\r\n", "2x0 no\r\n", "250_x\r\n", "250-a\r\n251 b\r\n",
                               std::string(TSmtpReplyReader::kMaxLine + 10, '2')};
  for (const std::string& c : cases) {
    TSmtpReplyReader reader;
    reader.Feed(c);
    EXPECT_THROW(
        while (reader.Next()) {}, ESmtpProtocolError)
        << c.substr(0, 20);
  }
}

}  // namespace
