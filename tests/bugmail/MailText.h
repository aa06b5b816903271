#pragma once
// Reading back a message as a mail program would: the transport's stuffed
// dots taken away, the body decoded from its transfer encoding.
#include <string>
#include <string_view>

std::string DecodeQuotedPrintable(std::string_view text);
// The header block of a message (up to the empty line), its lines ending in CR LF.
std::string HeadersOf(const std::string& message);
// The body, decoded when the headers name quoted-printable.
std::string DecodedBody(const std::string& message);
// The DATA lines as sent, with the leading "." of every stuffed line removed.
std::string Unstuffed(const std::string& data);
