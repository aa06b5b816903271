/*
 * Runs a program under ptrace and stops it at every system-call entry and exit, decoding file
 * calls on entry and storing them with their result on exit. Start forks a child that sends stdout
 * and stderr to a temporary file, applies limits, asks to be traced and execs; the parent waits
 * for the exec stop and sets options. RunUntil steps call by call until a predicate holds or the
 * program ends, and Release, Finish and Kill end the tracing. A watchdog thread kills the child
 * after a long guard unless Reap marks the run over first.
 */
#include "tests/player/TracedProgram.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr auto kHangGuard = std::chrono::seconds(120);

#if defined(__x86_64__)
constexpr bool kSupported = true;

std::string FdPath(pid_t pid, long fd) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  // readlink adds no NUL, so the string takes its length; a failed read gives an empty path.
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string StringAt(pid_t pid, unsigned long long address) {
  std::string text;
  while (text.size() < 4096) {
    // PEEKDATA returns the word itself, so -1 is valid data and only errno shows failure; reading
    // stops at the first NUL or at 4096 characters.
    errno = 0;
    const long word = ::ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
    if (errno != 0) break;
    const char* bytes = reinterpret_cast<const char*>(&word);
    for (size_t i = 0; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return text;
      text += bytes[i];
    }
  }
  return text;
}

// The call about to be made, when it is one on files.
std::optional<TFileCall> Decode(pid_t pid) {
  user_regs_struct r {};
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &r) != 0) return std::nullopt;
  TFileCall c;
  auto onFd = [&](const char* name) {
    c.Call = name;
    c.Path = FdPath(pid, static_cast<long>(r.rdi));
    c.Changes = true;
  };
  auto onPath = [&](const char* name, unsigned long long path) {
    c.Call = name;
    c.Path = StringAt(pid, path);
    c.Changes = true;
  };
  // orig_rax keeps the call number because rax is used for the result; the arguments follow the
  // x86-64 order rdi, rsi, rdx, r10.
  switch (r.orig_rax) {
    case SYS_write: onFd("write"); break;
    case SYS_pwrite64: onFd("pwrite64"); break;
    case SYS_writev: onFd("writev"); break;
    case SYS_ftruncate: onFd("ftruncate"); break;
    case SYS_fallocate: onFd("fallocate"); break;
    case SYS_open:
      onPath("open", r.rdi);
      // An open counts as a change only with O_CREAT or O_TRUNC; for openat the flags are in rdx
      // because rdi holds the folder descriptor, and the path is kept as given.
      c.Changes = (r.rsi & (O_CREAT | O_TRUNC)) != 0;
      break;
    case SYS_openat:
      onPath("openat", r.rsi);
      c.Changes = (r.rdx & (O_CREAT | O_TRUNC)) != 0;
      break;
    case SYS_rename: onPath("rename", r.rdi); c.Target = StringAt(pid, r.rsi); break;
    case SYS_renameat:
    // Both take old folder, old name, new folder, new name, so the new name is the fourth
    // argument.
    case SYS_renameat2: onPath("rename", r.rsi); c.Target = StringAt(pid, r.r10); break;
    case SYS_unlink: onPath("unlink", r.rdi); break;
    case SYS_unlinkat: onPath("unlink", r.rsi); break;
    case SYS_mkdir: onPath("mkdir", r.rdi); break;
    case SYS_mkdirat: onPath("mkdir", r.rsi); break;
    case SYS_flock:
      onFd("flock");
      c.Changes = false;
      break;
    default: return std::nullopt;
  }
  return c;
}

long CallResult(pid_t pid) {
  user_regs_struct r {};
  // At a call's exit stop rax holds its result, negative errno on failure; the result is 0 when
  // the registers cannot be read.
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &r) != 0) return 0;
  return static_cast<long>(r.rax);
}
#else
constexpr bool kSupported = false;
std::optional<TFileCall> Decode(pid_t) { return std::nullopt; }
long CallResult(pid_t) { return 0; }
#endif

// The pointers point into texts, which must outlive them; the closing null ends the list as execve
// needs.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// In the child, between fork and exec: only calls that are safe there.
void ApplyLimits(const TRunLimits& limits) {
  // A negative limit leaves the size alone; with SIGXFSZ ignored, a write past the limit fails
  // instead of ending the program.
  if (limits.FileSizeLimit >= 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit {static_cast<rlim_t>(limits.FileSizeLimit), static_cast<rlim_t>(limits.FileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Out of the bounding set, the powers are gone from the program that exec starts.
  if (limits.KeepToFileModes && ::geteuid() == 0) {
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
  }
}

}  // namespace

std::string TFileCall::Text() const {
  return Call + " " + Path + (Target.empty() ? "" : " -> " + Target);
}

namespace {

// A child asks to be traced and stops: where ptrace is not allowed, it cannot.
bool TracingAllowed() {
  // If PTRACE_TRACEME fails, the child exits and waitpid sees an exit rather than a stop, so the
  // answer is false.
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  const bool stopped = WIFSTOPPED(status);
  if (stopped) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }
  return stopped;
}

}  // namespace

bool TTracedProgram::Supported() {
  // Computed once per process; on other architectures no child is forked.
  static const bool supported = kSupported && TracingAllowed();
  return supported;
}

std::unique_ptr<TTracedProgram> TTracedProgram::Start(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& env,
                                                      const TRunLimits& limits) {
  std::unique_ptr<TTracedProgram> run(new TTracedProgram);
  char pattern[] = "/tmp/drowsel-traced-output-XXXXXX";
  const int out = ::mkstemp(pattern);
  if (out < 0) return nullptr;
  run->outputFile_ = pattern;
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out);
    // The destructor still runs as run leaves scope here: ended_ keeps Kill from acting, and the
    // output file is removed.
    run->ended_ = true;
    return nullptr;
  }
  if (pid == 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::close(out);
    ApplyLimits(limits);
    // 126 and 127 tell a refused trace from a failed execve.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  run->pid_ = pid;
  run->StartWatchdog();
  int status = 0;
  // A successful execve under TRACEME stops the child with SIGTRAP; no stop means it has already
  // exited.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (!WIFSTOPPED(status)) {
    run->Reap(status);
    return run;
  }
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  return run;
}

void TTracedProgram::StartWatchdog() {
  watchdog_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    // Reap sets stopWatching_ under the mutex, so this wait cannot miss it; otherwise the child is
    // killed after kHangGuard.
    if (!done_.wait_for(lock, kHangGuard, [this] { return stopWatching_; })) ::kill(pid_, SIGKILL);
  });
}

TTracedProgram::~TTracedProgram() {
  Kill();
  // Kill's Reap wakes the watchdog, so the join does not wait out the guard.
  if (watchdog_.joinable()) watchdog_.join();
  ::unlink(outputFile_.c_str());
}

void TTracedProgram::Reap(int status) {
  {
    std::lock_guard lock(mutex_);
    stopWatching_ = true;  // the pid is no longer this run's
  }
  done_.notify_all();
  ended_ = true;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool TTracedProgram::RunUntil(const std::function<bool(const TFileCall&)>& stopAt) {
  if (ended_ || !traced_) return false;
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid_, nullptr, signal);
    signal = 0;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      Reap(status);
      return false;
    }
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    // With PTRACE_O_TRACESYSGOOD, set in Start, call stops show as SIGTRAP | 0x80, which tells
    // them apart from a real SIGTRAP.
    if (stop != (SIGTRAP | 0x80)) {
      // A nonzero upper status marks a ptrace event stop, which is not passed on.
      if ((status >> 16) == 0) signal = stop;  // a signal for the program: passed on
      continue;
    }
    // Entry and exit stops alternate, so the flag tells which this is; an exit with no decoded
    // call adds nothing to the history.
    inCall_ = !inCall_;
    if (!inCall_) {
      if (current_) {
        current_->Result = CallResult(pid_);
        history_.push_back(std::move(*current_));
        current_.reset();
      }
      continue;
    }
    current_ = Decode(pid_);
    // A held call stays in current_: the next RunUntil resumes to its exit stop and records it
    // there with its result.
    if (current_ && stopAt(*current_)) return true;
  }
}

void TTracedProgram::Release() {
  if (ended_ || !traced_) return;
  ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  traced_ = false;
}

int TTracedProgram::Finish() {
  Release();
  if (!ended_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    Reap(status);
  }
  return exitCode_;
}

void TTracedProgram::Kill() {
  if (ended_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  Reap(status);
}

std::string TTracedProgram::Output() const {
  std::ifstream in(outputFile_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitUntilBlockedOnLock(pid_t pid) {
  const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
  const std::string waiter = " " + std::to_string(pid) + " ";
  while (std::chrono::steady_clock::now() < giveUp) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
      if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string state((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name in parentheses may itself hold ")", so the last one is taken, and the state
    // letter follows it after a space; a missing file or "Z" means the process is gone.
    const size_t close = state.rfind(')');
    if (close == std::string::npos || state.compare(close + 2, 1, "Z") == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}
