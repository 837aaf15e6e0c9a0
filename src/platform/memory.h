// The three free-memory figures of the bottom bar. They are informative only.
#pragma once

#include <chrono>
#include <cstdint>

struct MemoryFigures {
  std::int32_t a = 0;  // memory available to programs, in MiB
  std::int32_t b = 0;  // free stack space of this process, in KiB
  std::int32_t c = 0;  // free space in this process's heap, in KiB
};

// The figures as the system gives them now (reads /proc/meminfo).
MemoryFigures ReadMemoryFiguresNow();

// Figures read at most once per interval: the bottom bar is drawn again with
// every screen and every key in some of them, and the figures need not be
// newer than a second. In between, the last figures are given again.
class PacedMemoryFigures {
 public:
  using Clock = std::chrono::steady_clock;
  using Reader = MemoryFigures (*)();
  explicit PacedMemoryFigures(Reader read = ReadMemoryFiguresNow,
                              Clock::duration interval = std::chrono::seconds(1))
      : read_(read), interval_(interval) {}
  MemoryFigures At(Clock::time_point now);

 private:
  Reader read_;
  Clock::duration interval_;
  bool haveFigures_ = false;
  Clock::time_point readAt_{};
  MemoryFigures last_{};
};

// The figures for the bottom bar: the program's own paced figures at the present time.
MemoryFigures ReadMemoryFigures();
