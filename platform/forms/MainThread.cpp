// The queue of calls into the main thread, and the handle registry.
#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/forms/Forms.h"
#include "platform/forms/Internal.h"
#include "platform/forms/Messages.h"

namespace {

// Set during static initialisation, so the thread that runs the program's static constructors
// counts as the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

// One queued call. For a RunOnMain call, waited is set and the caller blocks until done or dropped
// is set under the queue's mutex; error carries what fn threw back to that caller. The call is
// shared so that both the waiter and the serving batch keep it alive.
struct Call {
  std::function<void()> fn;
  bool waited = false;
  bool done = false;
  bool dropped = false;
  std::exception_ptr error;
};

// changed is notified when a call finishes, when the queue shuts down and from NotifyWaiters;
// WaitUntil's predicates are read under mutex.
struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Call>> calls;
  bool shutDown = false;
};

// A function-local static, built on first use whatever the order in which files are initialised.
Queue& TheQueue() {
  static Queue q;
  return q;
}

// The wake-up that threads' calls post, as the hook sees it; the calls run
// whatever it says, so that no thread waits for ever.
void OfferWakeUpToHook() {
  // A WM_NULL for the application's handle; the hook's answer is ignored.
  MSG wake{Application->Handle(), WM_NULL, 0, 0};
  forms_detail::MessageHandledByHook(wake);
}

constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x2A1);

class Dispatcher : public QObject {
 public:
  using QObject::QObject;
  ~Dispatcher() override;
  // Other events go to QObject. wakePending is cleared before serving, so a call queued while this
  // runs posts a fresh wake-up instead of being left waiting.
  bool event(QEvent* e) override {
    if (e->type() != kWakeEvent) return QObject::event(e);
    wakePending.store(false);
    // A synchronised call's wake-up reaches the hook even when a pump in
    // between has served the call already, as a posted null message would.
    if (wakesOwed.exchange(0) > 0) OfferWakeUpToHook();
    forms_detail::ServePending();
    return true;
  }
  // wakePending folds many WakeMain calls into one posted event; wakesOwed counts RunOnMain calls
  // queued since the last wake event was handled.
  static std::atomic<bool> wakePending;
  static std::atomic<int> wakesOwed;
};
std::atomic<bool> Dispatcher::wakePending{false};
std::atomic<int> Dispatcher::wakesOwed{0};

std::atomic<Dispatcher*> theDispatcher{nullptr};
// Cleared when the application deletes its child, so WakeMain stops posting to it.
Dispatcher::~Dispatcher() { theDispatcher.store(nullptr); }

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void CheckSynchronize() {
  // Serves only on the main thread; from any other thread it does nothing.
  if (IsMainThread()) forms_detail::ServePending();
}

void DrainPostedMessages();  // Messages.cpp

namespace forms_detail {

void WakeMain() {
  // Notifies first, so a main thread blocked in WaitUntil wakes to serve new calls even before a
  // dispatcher exists. The exchange lets only the first caller since the last handled event post
  // one.
  NotifyWaiters();
  Dispatcher* d = theDispatcher.load();
  if (d && !Dispatcher::wakePending.exchange(true)) QCoreApplication::postEvent(d, new QEvent(kWakeEvent));
}

void InstallDispatcher() {
  // Does nothing when a dispatcher exists, off the main thread, or before a QCoreApplication
  // exists.
  if (theDispatcher.load() || !IsMainThread() || !QCoreApplication::instance()) return;
  theDispatcher.store(new Dispatcher(QCoreApplication::instance()));  // goes with the application
  // A wake-up still pending when an earlier application went is gone with it.
  Dispatcher::wakePending.store(false);
  // Wakes at once, so calls queued before the dispatcher existed get served.
  WakeMain();
}

void PostToMain(std::function<void()> fn) {
  Queue& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    // After ShutdownQueue the call is thrown away without a word.
    if (q.shutDown) return;
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    q.calls.push_back(std::move(call));
  }
  WakeMain();
}

bool RunOnMain(const std::function<void()>& fn) {
  // On the main thread fn runs directly and its exceptions pass unchanged, so the thread never
  // waits on itself.
  if (IsMainThread()) {
    fn();
    return true;
  }
  Queue& q = TheQueue();
  auto call = std::make_shared<Call>();
  call->fn = fn;
  call->waited = true;
  {
    std::lock_guard lock(q.mutex);
    if (q.shutDown) return false;
    q.calls.push_back(call);
  }
  // Counted before the wake-up, so the event that serves this call also offers the hook a wake-up.
  Dispatcher::wakesOwed.fetch_add(1);
  WakeMain();
  std::unique_lock lock(q.mutex);
  // Ends when ServePending has run fn or ShutdownQueue has dropped the call.
  q.changed.wait(lock, [&] { return call->done || call->dropped; });
  if (call->dropped) return false;
  // Taken out under the lock, so the exception is last released here and
  // not by the main thread's batch, which may still hold the call.
  std::exception_ptr error = std::exchange(call->error, nullptr);
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return true;
}

void ServePending() {
  if (!IsMainThread()) return;
  Queue& q = TheQueue();
  std::deque<std::shared_ptr<Call>> batch;
  {
    std::lock_guard lock(q.mutex);
    // The whole queue is swapped out under the lock and run unlocked, so a call may queue further
    // calls, which wait for the next pass, without deadlock.
    batch.swap(q.calls);
  }
  for (auto& call : batch) {
    // Waited calls catch everything and hand it to the waiting thread; posted calls go through
    // Guarded and are reported by the application.
    if (call->waited) {
      try {
        call->fn();
      } catch (...) {
        call->error = std::current_exception();
      }
      // done is set under the lock so that the waiter's predicate reads it consistently.
      std::lock_guard lock(q.mutex);
      call->done = true;
      q.changed.notify_all();
    } else {
      Guarded(call->fn);
    }
  }
  // Posted messages are drained after the calls, on every pass.
  DrainPostedMessages();
}

void WaitUntil(const std::function<bool()>& done) {
  Queue& q = TheQueue();
  const bool main = IsMainThread();
  for (;;) {
    {
      std::unique_lock lock(q.mutex);
      // Only the main thread also wakes for queued calls. If done() is still false afterwards, the
      // wake was for calls, which are served outside the lock before waiting again.
      q.changed.wait(lock, [&] { return done() || (main && !q.calls.empty()); });
      if (done()) return;
    }
    ServePending();
  }
}

void NotifyWaiters() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.changed.notify_all();
}

void RestartQueue() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.shutDown = false;
}

void ShutdownQueue() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  // Waiters of dropped calls see dropped and RunOnMain returns false; posted calls are simply
  // lost.
  for (auto& call : q.calls) call->dropped = true;
  q.calls.clear();
  q.shutDown = true;
  q.changed.notify_all();
}

// ---- handle registry --------------------------------------------------------

namespace {
// Maps handles to controls, with a null control for handles from NewHandle. next starts at 1, so 0
// is never handed out, and handles are never reused.
struct Registry {
  std::mutex mutex;
  std::unordered_map<HWND, TWinControl*> controls;
  HWND next = 1;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

HWND RegisterHandle(TWinControl* control) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const HWND h = r.next++;
  r.controls[h] = control;
  return h;
}

// HandleIsOurs is true for such a handle, while LookupHandle gives null and WithControl false.
HWND NewHandle() { return RegisterHandle(nullptr); }

void UnregisterHandle(HWND hwnd) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.controls.erase(hwnd);
}

TWinControl* LookupHandle(HWND hwnd) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.controls.find(hwnd);
  return it == r.controls.end() ? nullptr : it->second;
}

bool HandleIsOurs(HWND hwnd) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.controls.count(hwnd) != 0;
}

bool WithControl(HWND hwnd, const std::function<void(TWinControl&)>& fn) {
  Registry& r = TheRegistry();
  // fn runs while the registry's mutex is held, so an UnregisterHandle on another thread waits
  // until fn returns; fn must not call anything that locks the registry, as std::mutex is not
  // recursive.
  std::lock_guard lock(r.mutex);
  auto it = r.controls.find(hwnd);
  if (it == r.controls.end() || !it->second) return false;
  fn(*it->second);
  return true;
}

// A std::exception is reported as it is; anything else as a runtime_error "Unknown exception".
// Nothing is thrown on.
void Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Application->HandleException(e);
  } catch (...) {
    Application->HandleException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace forms_detail

TWinControl* FindControl(HWND hwnd) { return forms_detail::LookupHandle(hwnd); }
