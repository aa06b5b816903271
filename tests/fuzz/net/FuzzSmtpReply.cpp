// The SMTP reply reader on arbitrary server bytes, fed in pieces; each reply
// read as an EHLO reply and quoted as a user would be shown it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/NMSMTP.h"
#include "platform/net/SmtpReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSmtpReplyReader reader;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t piece = size ? 1 + data[0] % 7 : 1;
  try {
    for (size_t i = 0; i < bytes.size(); i += piece) {
      reader.Feed(bytes.substr(i, piece));
      while (auto reply = reader.Next()) {
        if (reply->Code < 0 || reply->Code > 999 || reply->Text.size() > TSmtpReplyReader::kMaxReply) __builtin_trap();
        OffersExtension(*reply, "AUTH", "LOGIN");
        OffersExtension(*reply, "STARTTLS");
        const std::string quote = QuotedReply(*reply);
        if (quote.size() > kMaxQuote) __builtin_trap();
        for (const char c : quote)
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
      }
    }
  } catch (const ESmtpError&) {
  }
  return 0;
}
