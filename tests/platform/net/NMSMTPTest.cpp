/*
 * Tests the SMTP naming helpers: AddressLiteral on UDP sockets bound to loopback,
 * FullyQualifiedHostName only when it returns something, and NewMessageId over 600 calls, which
 * must all differ.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/net/NMSMTP.h"

namespace {

// A socket bound to the loopback address of family, or -1 where there is none.
int BoundToLoopback(int family) {
  // A datagram socket needs no peer: bind alone gives it the local address that AddressLiteral
  // reads.
  const int fd = socket(family, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_storage a{};
  socklen_t len = 0;
  if (family == AF_INET) {
    auto& v4 = reinterpret_cast<sockaddr_in&>(a);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof v4;
  } else {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    len = sizeof v6;
  }
  // Where the family has no loopback, such as a host without IPv6, bind fails and -1 makes the
  // caller skip that check.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(AddressLiteral, NamesTheLocalEndInRfc5321Form) {
  const int v4 = BoundToLoopback(AF_INET);
  ASSERT_GE(v4, 0);
  EXPECT_EQ(AddressLiteral(v4), "[127.0.0.1]");
  close(v4);
  const int v6 = BoundToLoopback(AF_INET6);
  if (v6 >= 0) {
    EXPECT_EQ(AddressLiteral(v6), "[IPv6:::1]");
    close(v6);
  }
  // An invalid descriptor yields an empty literal.
  EXPECT_EQ(AddressLiteral(-1), "");
}

TEST(FullyQualifiedHostName, IsEmptyOrADomain) {
  const std::string name = FullyQualifiedHostName();
  if (name.empty()) return;
  EXPECT_NE(name.find('.'), std::string::npos) << name;
  for (const char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') << name;
}

TEST(NewMessageId, IsUniqueAndNamesAHost) {
  std::set<std::string> seen;
  const std::string host = FullyQualifiedHostName();
  for (const std::string fallback : {"example.org", "not a domain", ""}) {
    for (int i = 0; i < 200; ++i) {
      const std::string id = NewMessageId(fallback);
      EXPECT_TRUE(seen.insert(id).second) << id;
      ASSERT_TRUE(id.starts_with("<") && id.ends_with(">")) << id;
      const size_t at = id.find('@');
      ASSERT_NE(at, std::string::npos) << id;
      for (size_t k = 1; k < at; ++k) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(id[k])) || id[k] == '.') << id;
      const std::string right = id.substr(at + 1, id.size() - at - 2);
      // A known host name wins; otherwise only a real domain fallback is kept, and anything else
      // becomes localhost.
      EXPECT_EQ(right, !host.empty() ? host : fallback == "example.org" ? "example.org" : "localhost") << id;
    }
  }
}

}  // namespace
