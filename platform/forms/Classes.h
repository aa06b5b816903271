#pragma once
// Components that free what they own, and threads whose calls can be
// synchronised into the main thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Object.h"

enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16 };
using TComponentState = unsigned;

// Owners free their components (last created first); a component freed on
// its own leaves its owner's list. Free (and an owner) calls BeforeDestruction
// first, while the whole object still stands: that is where OnDestroy and
// WM_DESTROY reach the derived class. A plain delete skips that step.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_[static_cast<size_t>(i)]; }
  TComponentState ComponentState() const { return state_; }

  const std::string& Name() const { return name_; }
  // A name is empty or a valid identifier, unique (ignoring ASCII case) among
  // the owner's components; otherwise EComponentError, and the name stays.
  virtual void SetName(const std::string& name);
  // The owned component of that name (ASCII case ignored), or null.
  TComponent* FindComponent(const std::string& name) const;
  int Tag = 0;

  // Frees every owned component now.
  void DestroyComponents();
  // BeforeDestruction, then delete.
  void Free();
  virtual void BeforeDestruction() { Destroying(); }
  // Marks this component and its owned ones as being destroyed.
  void Destroying();

 protected:
  TComponentState state_ = 0;

 private:
  void InsertComponent(TComponent* c) { components_.push_back(c); }
  void RemoveComponent(TComponent* c);
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
using TThreadMethod = std::function<void()>;

// A worker thread. Created suspended, it starts on Resume; created running, it
// starts at once (after the constructors: Execute must not run on a half-built
// object, so a running thread starts on the first event loop turn or Resume,
// whichever comes first). An exception leaving Execute ends the thread silently.
// Destroy a thread that may still run with FreeThread (Terminate, WaitFor, delete):
// the base destructor waits too, but by then the derived part is gone.
class TThread : public TObject {
 public:
  explicit TThread(bool CreateSuspended);
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Resume();
  void Start() { Resume(); }
  // Asks the body to end: Terminated turns true, and a Pause under way ends.
  void Terminate();
  bool Terminated() const { return terminated_.load(); }
  bool Suspended() const { return !started_.load(); }
  bool Finished() const;
  // Waits for the end and gives ReturnValue. On the main thread it keeps
  // serving synchronised calls and paint requests of other threads meanwhile.
  int WaitFor();

  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority p) { priority_ = p; }  // advisory
  bool FreeOnTerminate = false;
  // Runs on the main thread after Execute has ended.
  TNotifyEvent OnTerminate;
  std::thread::id ThreadID() const { return worker_.get_id(); }

  // Runs method on the main thread and waits for it; an exception in it is
  // raised again here. Called on the main thread, it runs the method directly.
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }

 protected:
  virtual void Execute() = 0;
  // Sleeps ms, or less: Terminate ends it at once.
  void Pause(uint32_t ms);
  int ReturnValue = 0;

 private:
  void Run();
  void StartWorker();
  std::thread worker_;
  std::atomic<bool> terminated_{false};
  std::mutex pauseMutex_;
  std::condition_variable pauseEnds_;
  std::atomic<bool> started_{false};
  bool autoStart_ = false;
  std::atomic<bool> finished_{false};
  TThreadPriority priority_ = tpNormal;
  std::shared_ptr<bool> alive_;  // lets a deferred start see a freed thread
};

// Terminate, wait, free.
template <class T>
void FreeThread(std::unique_ptr<T>& thread) {
  if (!thread) return;
  thread->Terminate();
  thread->WaitFor();
  thread.reset();
}

// True on the thread that runs the windows.
bool IsMainThread();
// Runs every pending synchronised call and cross-thread request now (main thread only).
void CheckSynchronize();
// Blocks until done() holds. On the main thread it keeps serving the other
// threads' synchronised calls meanwhile, and looks at done() again after
// each; whoever changes what done() reads calls NotifyWaiting after.
void WaitServingCalls(const std::function<bool()>& done);
void NotifyWaiting();
