// What the copymove screens keep across calls within one run (part of State).
#pragma once

#include <cstdint>
#include <optional>

struct CopyMoveState {
  // Set by tests: the free bytes every drive reports to the room checks of
  // copying and moving, so the boundary can be tried on any host.
  std::optional<std::int32_t> fixedDiskFree;
};
