// The d88 command when a read of its image fails: the failure is the only
// news, never findings or sums that were not found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

TEST(D88ReadError, ACheckWhoseReadFailsPrintsNoFinding) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  TempDir dir;
  ImageBuilder builder;
  // Larger than one read ahead of the library's, so that the check reads.
  for (uint32_t seed = 1; seed <= 4; ++seed)
    builder.AddDisk(StandardDisk(Kind::Unknown, seed));
  builder.disk(3).Find(70, 5)->status = 0xB0;  // the one finding
  ASSERT_TRUE(WriteFile(dir / "one.d88", builder.Build()));
  const RunResult clean = RunD88(dir.path(), {"check", "one.d88"});
  ASSERT_EQ(clean.status, 1) << clean.err;
  ASSERT_NE(clean.out, "");
  // Whichever read fails, the run is the clean one or a failure that says
  // so and lists nothing.
  bool failedOnce = false;
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    RunOptions options;
    options.argv0 = "d88";
    options.faults = {"D88FAULT_PREAD_FAIL=" + std::to_string(n)};
    const RunResult run = RunToolIn(dir.path(), {"check", "one.d88"}, options);
    if (run.status == 2) {
      failedOnce = true;
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err, "");
    } else {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(run.out, clean.out);
    }
  }
  EXPECT_TRUE(failedOnce);
}

}  // namespace
}  // namespace d88test
