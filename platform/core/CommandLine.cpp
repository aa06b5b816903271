/*
 * Keeps main's arguments in a function-local vector that exists whenever it is first asked for.
 * SetCommandLine must run before ParamCount or ParamStr can see any arguments.
 */
#include "platform/core/CommandLine.h"

#include <unistd.h>

#include <vector>

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

std::string OwnPath() {
  char buf[4096];
  // readlink writes no terminator, so only n bytes are copied; on failure the first argument is
  // used.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  return Arguments().empty() ? std::string() : Arguments().front();
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
}

int ParamCount() { return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1; }

std::string ParamStr(int Index) {
  if (Index == 0) return OwnPath();
  if (Index < 0 || Index > ParamCount()) return {};
  return Arguments()[static_cast<size_t>(Index)];
}
