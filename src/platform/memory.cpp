/*
 * Gathers three free-memory figures from the kernel's meminfo, the stack limit and the C library's
 * heap statistics. ReadMemoryFigures goes through one static PacedMemoryFigures, which calls its
 * reader again only once the last figures have reached the interval's age.
 */
#include "platform/memory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::int32_t AvailableMiB() {
  std::ifstream in("/proc/meminfo");
  std::string keyName;
  long long kib = 0;
  std::string unit;
  while (in >> keyName >> kib >> unit)
    if (keyName == "MemAvailable:") return static_cast<std::int32_t>(kib / 1024);
  return 0;
}

std::int32_t FreeStackKiB() {
  // The first call happens near the bottom of the stack; depth is measured from there.
  char here;
  static const char* base = &here;
  rlimit rl{};
  getrlimit(RLIMIT_STACK, &rl);
  // An unlimited stack is counted as 8 MiB, so with 100 KiB in use the result is 8092.
  long long limit =
      rl.rlim_cur == RLIM_INFINITY ? 8LL * 1024 * 1024 : static_cast<long long>(rl.rlim_cur);
  // Taking the distance either way round makes the result independent of the direction in which
  // the stack grows.
  long long used = base > &here ? base - &here : &here - base;
  long long freeBytes = limit - used;
  return static_cast<std::int32_t>(freeBytes > 0 ? freeBytes / 1024 : 0);
}

}  // namespace

MemoryFigures ReadMemoryFiguresNow() {
  MemoryFigures f;
  f.a = AvailableMiB();
  f.b = FreeStackKiB();
  struct mallinfo2 mi = mallinfo2();
  f.c = static_cast<std::int32_t>(mi.fordblks / 1024);
  return f;
}

MemoryFigures PacedMemoryFigures::At(Clock::time_point now) {
  // The flag forces the first read whatever the clock says, as readAt_ holds no real time yet.
  if (!haveFigures_ || now - readAt_ >= interval_) {
    last_ = read_();
    readAt_ = now;
    haveFigures_ = true;
  }
  return last_;
}

MemoryFigures ReadMemoryFigures() {
  static PacedMemoryFigures figures;
  return figures.At(PacedMemoryFigures::Clock::now());
}
