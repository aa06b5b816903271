#pragma once
// Reading back a message as a mail program would: the transport's stuffed
// dots taken away, the body decoded from its transfer encoding.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string DecodeQuotedPrintable(std::string_view text);
// The header block of a message (up to the empty line), its lines ending in CR LF.
std::string HeadersOf(const std::string& message);
// The body, decoded when the headers name quoted-printable.
std::string DecodedBody(const std::string& message);
// The DATA lines as sent, with the leading "." of every stuffed line removed.
std::string Unstuffed(const std::string& data);

struct TMailbox {
  std::string Name;  // the display name, unquoted, its encoded-words decoded
  std::string Address;
};
// A From value read as RFC 5322's mailbox-list (comments passed over, the
// obsolete "." in a phrase allowed); nullopt when it is none, a group included.
std::optional<std::vector<TMailbox>> Mailboxes(std::string_view value);
