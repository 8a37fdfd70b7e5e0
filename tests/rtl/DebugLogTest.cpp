/*
 * Checks that DebugLog hands each message to the installed sink and that the default sink writes
 * lines to standard error; both tests restore the previous sink returned by SetDebugLogSink.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rtl/system/DebugLog.h"

namespace Zorbel::Rtl {
namespace {

TEST(DebugLog, SinkReceivesEachMessageWholeFromAnyThread) {
  std::vector<std::string> messages;
  const TDebugLogSink previous =
      SetDebugLogSink([&](std::string_view AMessage) { messages.emplace_back(AMessage); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) DebugLog("thread " + std::to_string(t));
    });
  }
  for (auto& thread : threads) thread.join();
  DebugLog("x\r\n");
  SetDebugLogSink(previous);

  // 4 threads times 250 messages plus the final one make 1001; each thread's message is "thread "
  // plus one digit, 8 characters, so any interleaving would show.
  ASSERT_EQ(messages.size(), 1001u);
  EXPECT_EQ(messages.back(), "x\r\n");
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    EXPECT_TRUE(messages[i].starts_with("thread ") && messages[i].size() == 8) << messages[i];
  }
}

TEST(DebugLog, DefaultSinkWritesLinesToStandardError) {
  const TDebugLogSink previous = SetDebugLogSink(nullptr);
  testing::internal::CaptureStderr();
  DebugLog("first");
  DebugLog("second\n");
  DebugLog("");
  // A newline is added only where the message lacks one, and an empty message gives a blank line.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\nsecond\n\n");
  SetDebugLogSink(previous);
}

}  // namespace
}  // namespace Zorbel::Rtl
