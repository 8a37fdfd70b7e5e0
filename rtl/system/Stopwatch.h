#pragma once
// A high-resolution stopwatch on the monotonic clock, for timing script runs.
#include <chrono>
#include <cstdint>

namespace Zorbel::Rtl {

class TStopwatch {
 public:
  using TClock = std::chrono::steady_clock;

  // Ticks per second of ElapsedTicks.
  static constexpr int64_t Frequency = TClock::period::den / TClock::period::num;

  static TStopwatch StartNew() {
    TStopwatch stopwatch;
    stopwatch.Start();
    return stopwatch;
  }

  // Starting a running stopwatch, or stopping a stopped one, changes nothing.
  void Start() {
    if (FRunning) return;
    FStartedAt = TClock::now();
    FRunning = true;
  }
  void Stop() {
    if (!FRunning) return;
    FElapsed += TClock::now() - FStartedAt;
    FRunning = false;
  }
  // Stops and clears the elapsed time.
  void Reset() {
    FElapsed = TClock::duration::zero();
    FRunning = false;
  }

  bool IsRunning() const { return FRunning; }
  int64_t ElapsedTicks() const { return ElapsedDuration().count(); }
  int64_t ElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(ElapsedDuration()).count();
  }
  double ElapsedSeconds() const { return std::chrono::duration<double>(ElapsedDuration()).count(); }

 private:
  // The time of the finished intervals plus that of the running one.
  TClock::duration ElapsedDuration() const {
    return FRunning ? FElapsed + (TClock::now() - FStartedAt) : FElapsed;
  }

  TClock::duration FElapsed = TClock::duration::zero();
  TClock::time_point FStartedAt;
  bool FRunning = false;
};

}  // namespace Zorbel::Rtl
