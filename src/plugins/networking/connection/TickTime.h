#pragma once
// The time a connection's tick works with. The frame runs a connection's
// tick every so often (15 ms by default) however long its frames are, so a
// timer counts the steady time since the connection's own last tick, not
// the last frame's length; and a tick takes what has arrived while its
// share of the frame lasts, so that a flood waits for the next tick instead
// of holding the frame.
#include <cstdint>

#include "platform/sys/Clock.h"

namespace Networking {

// How long one tick of a connection goes on reading, writing or dispatching.
constexpr int64_t kTickBudgetNanoseconds = 4'000'000;
// How long a connection that moved data goes on ticking in every frame
// (the tick interval): its peer's next bytes are then taken in the frame
// they arrive, not up to an interval later, and an idle one goes back to
// its interval.
constexpr int64_t kLingerNanoseconds = 15'000'000;

// Seconds of the steady clock since the previous call; 0 at the first.
class TickClock {
 public:
  double Elapsed() {
    const int64_t now = platform::sys::SteadyNanoseconds();
    const double elapsed = mStarted ? static_cast<double>(now - mLast) * 1e-9 : 0.0;
    mLast = now;
    mStarted = true;
    return elapsed;
  }

 private:
  int64_t mLast = 0;
  bool mStarted = false;
};

// Whether a connection moved data within kLingerNanoseconds of the steady
// clock, `moved` telling whether its tick did now.
class TickLinger {
 public:
  bool Busy(bool moved) {
    const int64_t now = platform::sys::SteadyNanoseconds();
    if (moved) {
      mMovedAt = now;
      mMoved = true;
    }
    return mMoved && now - mMovedAt < kLingerNanoseconds;
  }

 private:
  int64_t mMovedAt = 0;
  bool mMoved = false;
};

// The end of a tick's share, from when it is made.
class TickBudget {
 public:
  TickBudget() : mEnd(platform::sys::SteadyNanoseconds() + kTickBudgetNanoseconds) {}
  bool Left() const { return platform::sys::SteadyNanoseconds() < mEnd; }

 private:
  int64_t mEnd;
};

}  // namespace Networking
