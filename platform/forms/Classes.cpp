/*
 * Keeps two kinds of lifetime. A TComponent owns the components created with it as owner. Its
 * destructor marks the whole tree as being destroyed, frees the owned ones newest first, then
 * leaves its own owner's list. A TThread runs Execute on a std::thread, started by Resume, or by a
 * start posted to the main loop when it is not created suspended. After Execute it runs
 * OnTerminate on the main thread, sets finished_ and wakes WaitFor's waiters; with FreeOnTerminate
 * it posts its own join and delete to the main thread.
 */
#include "platform/forms/Classes.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/Internal.h"

// ---- TComponent ---------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // The child has already left the vector, so owner_ is cleared to stop its destructor calling
    // RemoveComponent on this owner. Taking from the back frees the last inserted first.
    c->owner_ = nullptr;
    c->Free();
  }
}

void TComponent::Free() {
  BeforeDestruction();
  delete this;
}

void TComponent::Destroying() {
  // The guard makes repeat calls cheap. Destroying runs from BeforeDestruction and again from the
  // destructor.
  if (state_ & csDestroying) return;
  state_ |= csDestroying;
  for (TComponent* c : components_) c->Destroying();
}

namespace {
bool IsValidIdent(const std::string& s) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (s.empty() || !letter(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}
}  // namespace

void TComponent::SetName(const std::string& name) {
  // Setting the current name again returns here, so a name never clashes with itself.
  if (name == name_) return;
  if (!name.empty()) {
    if (!IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_) {
      const TComponent* other = owner_->FindComponent(name);
      // FindComponent ignores ASCII case, so "button1" clashes with an existing "Button1".
      if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

// ---- TThread ------------------------------------------------------------------

TThread::TThread(bool CreateSuspended) : alive_(std::make_shared<bool>(true)) {
  if (CreateSuspended) return;
  // Started once the derived constructors are done: on the next loop turn,
  // or by Resume or WaitFor, whichever comes first.
  autoStart_ = true;
  std::weak_ptr<bool> alive = alive_;
  // The posted start holds only a weak_ptr. Once the destructor resets alive_, lock() fails and a
  // start still queued does nothing.
  forms_detail::PostToMain([alive, this] {
    if (alive.lock() && autoStart_) Resume();
  });
}

TThread::~TThread() {
  // This runs first, so a deferred start still in the queue cannot start a thread that is being
  // destroyed.
  alive_.reset();
  if (started_.load() && !finished_.load()) {
    Terminate();
    WaitFor();
  }
  if (worker_.joinable()) {
    // A thread freed from its own worker cannot join itself, so it detaches instead.
    if (worker_.get_id() == std::this_thread::get_id())
      worker_.detach();
    else
      worker_.join();
  }
}

void TThread::Terminate() {
  {
    std::lock_guard lock(pauseMutex_);
    // The flag is stored under the mutex, so a Pause between its predicate check and its wait
    // cannot miss the notify.
    terminated_.store(true);
  }
  pauseEnds_.notify_all();
}

void TThread::Pause(uint32_t ms) {
  std::unique_lock lock(pauseMutex_);
  pauseEnds_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
}

void TThread::Resume() {
  autoStart_ = false;
  // exchange makes only the first Resume start the worker. A later Resume, Start or WaitFor only
  // clears autoStart_.
  if (started_.exchange(true)) return;
  worker_ = std::thread([this] { Run(); });
}

bool TThread::Finished() const { return finished_.load(); }

void TThread::Run() {
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      // a failure in the body ends the thread silently
    }
  }
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
    }
  }
  // The posted delete joins the worker on the main thread before deleting, so the object outlives
  // its own Run.
  const bool freeSelf = FreeOnTerminate;
  if (freeSelf) {
    forms_detail::PostToMain([this] {
      if (worker_.joinable()) worker_.join();
      delete this;
    });
  }
  finished_.store(true);
  forms_detail::NotifyWaiters();
}

int TThread::WaitFor() {
  if (!started_.load()) {
    // A suspended thread that nobody started returns ReturnValue at once instead of waiting
    // forever.
    if (!autoStart_) return ReturnValue;
    Resume();
  }
  // WaitFor called from the worker itself would wait on its own end, so it returns straight away.
  if (worker_.get_id() == std::this_thread::get_id()) return ReturnValue;
  forms_detail::WaitUntil([this] { return finished_.load(); });
  if (worker_.joinable()) worker_.join();
  return ReturnValue;
}

void TThread::Synchronize(TThread* /*thread*/, const TThreadMethod& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  forms_detail::RunOnMain(method);
}

void WaitServingCalls(const std::function<bool()>& done) { forms_detail::WaitUntil(done); }

void NotifyWaiting() { forms_detail::NotifyWaiters(); }
