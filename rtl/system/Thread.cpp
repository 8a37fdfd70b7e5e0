#include "rtl/system/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {
namespace {

// Initialised while the program starts, which happens on its initial thread.
std::atomic<std::thread::id> GMainThread{std::this_thread::get_id()};

std::mutex GDispatcherLock;
TThread::TDispatcher GDispatcher;

// One hand-off between a waiting caller and the main thread.
struct TSyncState {
  enum class TPhase { Waiting, Running, Done, Discarded, Abandoned };

  std::mutex Lock;
  std::condition_variable Changed;
  TPhase Phase = TPhase::Waiting;
  std::exception_ptr Error;

  void SetPhase(TPhase APhase) {
    {
      std::lock_guard guard(Lock);
      Phase = APhase;
    }
    Changed.notify_all();
  }
};

// Held only by the copies of the procedure given to the dispatcher: when the last copy goes away
// without having run, the caller learns that the procedure was discarded.
struct TSyncTicket {
  std::shared_ptr<TSyncState> State;

  explicit TSyncTicket(std::shared_ptr<TSyncState> AState) : State(std::move(AState)) {}
  TSyncTicket(const TSyncTicket&) = delete;
  TSyncTicket& operator=(const TSyncTicket&) = delete;
  ~TSyncTicket() {
    std::unique_lock guard(State->Lock);
    if (State->Phase != TSyncState::TPhase::Waiting) return;
    State->Phase = TSyncState::TPhase::Discarded;
    guard.unlock();
    State->Changed.notify_all();
  }
};

// The procedure as the dispatcher receives it. It runs AProcedure at most once, and never after
// the caller has given up; the caller does not return while it runs, so the reference stays valid.
TThread::TProcedure MakeHandOver(const std::shared_ptr<TSyncState>& AState,
                                 const TThread::TProcedure& AProcedure) {
  auto ticket = std::make_shared<TSyncTicket>(AState);
  return [ticket, &AProcedure] {
    TSyncState& state = *ticket->State;
    {
      std::lock_guard guard(state.Lock);
      if (state.Phase != TSyncState::TPhase::Waiting) return;
      state.Phase = TSyncState::TPhase::Running;
    }
    try {
      AProcedure();
    } catch (...) {
      state.Error = std::current_exception();
    }
    state.SetPhase(TSyncState::TPhase::Done);
  };
}

TThread::TDispatcher CurrentDispatcher() {
  std::lock_guard guard(GDispatcherLock);
  return GDispatcher;
}

}  // namespace

void TThread::SetMainThread() { GMainThread.store(std::this_thread::get_id()); }

bool TThread::CurrentThreadIsMain() { return GMainThread.load() == std::this_thread::get_id(); }

void TThread::SetSynchronizeDispatcher(TDispatcher ADispatcher) {
  std::lock_guard guard(GDispatcherLock);
  GDispatcher = std::move(ADispatcher);
}

void TThread::Synchronize(const TProcedure& AProcedure) {
  const TDispatcher dispatcher = CurrentThreadIsMain() ? TDispatcher() : CurrentDispatcher();
  if (!dispatcher) {
    AProcedure();
    return;
  }
  using TPhase = TSyncState::TPhase;
  auto state = std::make_shared<TSyncState>();
  std::exception_ptr dispatchError;
  try {
    dispatcher(MakeHandOver(state, AProcedure));
  } catch (...) {
    dispatchError = std::current_exception();
  }
  std::unique_lock guard(state->Lock);
  if (dispatchError && state->Phase == TPhase::Waiting) state->Phase = TPhase::Abandoned;
  state->Changed.wait(
      guard, [&] { return state->Phase != TPhase::Waiting && state->Phase != TPhase::Running; });
  if (dispatchError) std::rethrow_exception(dispatchError);
  if (state->Phase == TPhase::Discarded) {
    throw Exception("Synchronize failed: the procedure was discarded without running");
  }
  if (state->Error) std::rethrow_exception(state->Error);
}

void Sleep(int32_t ATimeInMs) {
  if (ATimeInMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ATimeInMs));
}

}  // namespace Zorbel::Rtl
