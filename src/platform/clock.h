// The system clock as the program sees it: local date and time.
#pragma once

#include <optional>

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

// The current local date and time, or the fixed moment when one is set (tests).
DateTime Now(const std::optional<DateTime>& fixed = std::nullopt);
