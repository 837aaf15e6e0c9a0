#include "platform/memory.h"

#include <gtest/gtest.h>

namespace {

int reads = 0;

// A reader that tells its calls apart: the n-th read gives a == n.
MemoryFigures CountingReader() {
  ++reads;
  MemoryFigures f;
  f.a = reads;
  return f;
}

using std::chrono::milliseconds;

TEST(PacedMemoryFiguresTest, ReadsAtMostOncePerInterval) {
  reads = 0;
  PacedMemoryFigures paced(CountingReader, std::chrono::seconds(1));
  const PacedMemoryFigures::Clock::time_point t0{std::chrono::hours(1)};
  struct Step {
    long ms;    // time since t0
    int shown;  // the read whose figures are given
  };
  const Step steps[] = {{0, 1},    {1, 1},    {500, 1},  {999, 1}, {1000, 2},
                        {1001, 2}, {1999, 2}, {5000, 3}, {5000, 3}};
  for (const Step& step : steps)
    EXPECT_EQ(paced.At(t0 + milliseconds(step.ms)).a, step.shown) << "at " << step.ms << " ms";
  EXPECT_EQ(reads, 3);
}

TEST(PacedMemoryFiguresTest, ManyBarsInASecondReadTheSystemOnce) {
  reads = 0;
  PacedMemoryFigures paced(CountingReader);
  const PacedMemoryFigures::Clock::time_point t0{std::chrono::hours(2)};
  for (int i = 0; i < 10000; ++i) paced.At(t0 + std::chrono::microseconds(90 * i));
  EXPECT_EQ(reads, 1);
}

TEST(PacedMemoryFiguresTest, TheProgramsFiguresAreTheSystemsOwn) {
  MemoryFigures f = ReadMemoryFigures();
  EXPECT_GT(f.a, 0);
  EXPECT_GT(f.b, 0);
  MemoryFigures again = ReadMemoryFigures();
  EXPECT_EQ(again.a, f.a);  // within a second: the same reading
  EXPECT_EQ(again.c, f.c);
}

}  // namespace
