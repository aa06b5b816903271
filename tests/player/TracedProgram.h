#pragma once
// A program run under ptrace: each file call of its main thread is seen
// before it is made, and the run can be held there, killed there (a real
// SIGKILL at an exact point, the same on every machine) or let go on.
// x86-64 Linux only: Supported() says so.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct TFileCall {
  std::string Call;      // "write", "openat", "rename", ...
  std::string Path;      // the file it acts on (rename: the old name)
  std::string Target;    // rename's new name
  bool Changes = false;  // it writes, creates, renames or removes
  long Result = 0;       // once made: the call's result (-errno on failure)
  std::string Text() const;
};

struct TRunLimits {
  // As root: the modes of files and folders bind (no power to override them).
  bool KeepToFileModes = false;
  // RLIMIT_FSIZE with SIGXFSZ ignored: a write past it fails with EFBIG, as on a full disk.
  long long FileSizeLimit = -1;
};

class TTracedProgram {
 public:
  static bool Supported();
  // argv[0] is the program file; env is the whole environment.
  static std::unique_ptr<TTracedProgram> Start(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& env, const TRunLimits& limits = {});
  ~TTracedProgram();
  TTracedProgram(const TTracedProgram&) = delete;
  TTracedProgram& operator=(const TTracedProgram&) = delete;

  // Runs until stopAt is true for a call about to be made (true: held before
  // it) or the program ends (false).
  bool RunUntil(const std::function<bool(const TFileCall&)>& stopAt);
  // Lets a held program go on untraced.
  void Release();
  // Releases it and waits for its end: the exit code, 128 + signal for a death by signal.
  int Finish();
  void Kill();
  pid_t Pid() const { return pid_; }
  // The file calls made so far, with their results.
  const std::vector<TFileCall>& History() const { return history_; }
  // What it wrote to stdout and stderr.
  std::string Output() const;

 private:
  TTracedProgram() = default;
  void Reap(int status);
  void StartWatchdog();
  pid_t pid_ = -1;
  bool traced_ = true;
  bool ended_ = false;
  int exitCode_ = -1;
  bool inCall_ = false;
  std::optional<TFileCall> current_;
  std::vector<TFileCall> history_;
  std::string outputFile_;
  // Kills a run that hangs, long after any machine would have ended it.
  std::mutex mutex_;
  std::condition_variable done_;
  bool stopWatching_ = false;
  std::thread watchdog_;
};

// Polls until pid waits for a lock (it shows in /proc/locks as blocked), or
// it has ended or a hang guard ran out: true when it waits.
bool WaitUntilBlockedOnLock(pid_t pid);
