// The three free-memory figures of the bottom bar. They are informative only.
#pragma once

#include <cstdint>

struct MemoryFigures {
  std::int32_t a = 0;  // memory available to programs, in MiB
  std::int32_t b = 0;  // free stack space of this process, in KiB
  std::int32_t c = 0;  // free space in this process's heap, in KiB
};

MemoryFigures ReadMemoryFigures();
