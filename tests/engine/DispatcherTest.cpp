// The embedded input/output dispatcher: the text of an engine's run to the events of that
// engine's items only, text written outside a run to every item in creation order, input from
// the first item that gives some, the default handler without a list, and the hand-off of output
// from a worker thread to the main thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "rtl/system/DebugLog.h"
#include "rtl/system/Thread.h"
#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;
using Testing::Program;

// The one dispatcher instance for the process.
const TZorbelScriptEmbeddedIODispatcher& Dispatcher() {
  return TZorbelScriptEmbeddedIODispatcher::ClassInstance();
}

// Two items that record, in one list, which of them received which text.
struct TTwoItems {
  // Each item records through OnIOWriteLn as "name:text", in one list, so the order between items
  // shows.
  TTwoItems() {
    for (const char* name : {"first", "second"}) {
      TZorbelScript& item = *Engine.Scripts().Add();
      item.SetDisplayName(name);
      item.SetOnIOWriteLn([this](Rtl::TObject* ASender, const std::string& AValue) {
        // The dispatcher passes the receiving item as the sender.
        Calls.push_back(static_cast<TZorbelScript*>(ASender)->DisplayName() + ":" + AValue);
      });
    }
  }
  TZorbelScript& Item(int AIndex) { return *Engine.Scripts().Items(AIndex); }

  TZorbelScriptEngine Engine{nullptr};
  std::vector<std::string> Calls;
};

// Catches what goes to the debug log while it lives.
class TDebugLogCapture {
 public:
  // Installs a sink that collects the text and keeps the one it replaced; the destructor puts that
  // back, so later tests write to the old sink.
  TDebugLogCapture()
      : FSaved(Rtl::SetDebugLogSink([this](std::string_view AText) { Text += AText; })) {}
  ~TDebugLogCapture() { Rtl::SetDebugLogSink(FSaved); }
  std::string Text;

 private:
  Rtl::TDebugLogSink FSaved;
};

TEST(EmbeddedDispatcher, WriteLnGoesToEveryItemInCreationOrder) {
  TTwoItems items;
  Dispatcher().WriteLn("text");
  // Neither item has OnIOWrite, so Write reaches no item.
  Dispatcher().Write("no line event");  // neither item has OnIOWrite
  EXPECT_THAT(items.Calls, ElementsAre("first:text", "second:text"));
}

TEST(EmbeddedDispatcher, ReadTakesTheFirstNonEmptyText) {
  struct TCase {
    const char* First;
    const char* Second;
    const char* Expected;
  };
  // An empty read counts as none and passes to the next item: "" then "abc" gives "abc", two empty
  // reads give "", and "x" beats "y".
  for (const TCase& test : {TCase{"", "abc", "abc"}, TCase{"", "", ""}, TCase{"x", "y", "x"}}) {
    TTwoItems items;
    items.Item(0).SetOnIORead([&](Rtl::TObject*) { return std::string(test.First); });
    items.Item(1).SetOnIORead([&](Rtl::TObject*) { return std::string(test.Second); });
    items.Item(1).SetOnIOReadLn([](Rtl::TObject*) { return std::string("line"); });
    EXPECT_EQ(Dispatcher().Read(), test.Expected) << test.First << "|" << test.Second;
    // ReadLn is answered by the second item, the only one with OnIOReadLn.
    EXPECT_EQ(Dispatcher().ReadLn(), "line");
  }
}

TEST(EmbeddedDispatcher, WithoutAListItActsAsTheDefaultHandler) {
  TTwoItems items;
  // Without a list, WriteLn goes to the debug log with "\r\n" added, Write goes there unchanged,
  // and ReadLn gives "".
  TZorbelScriptEmbeddedIODispatcher::ClearScripts();
  const TDebugLogCapture log;
  Dispatcher().WriteLn("x");
  Dispatcher().Write("y");
  EXPECT_EQ(log.Text, "x\r\ny");
  EXPECT_EQ(Dispatcher().ReadLn(), "");
  EXPECT_TRUE(items.Calls.empty());
}

TEST(EmbeddedDispatcher, AnEmptyListSendsOutputNowhere) {
  {
    // The items leave the list but the list itself stays, and an empty list drops output instead
    // of logging it.
    TTwoItems items;  // registers the list; the items leave it again
  }
  const TDebugLogCapture log;
  Dispatcher().WriteLn("lost");
  EXPECT_EQ(log.Text, "");
}

TEST(EmbeddedDispatcher, AFreedItemLeavesTheList) {
  TTwoItems items;
  // Deleting the first item removes it from the list, so only "second" receives the text.
  items.Engine.Scripts().Delete(0);
  Dispatcher().WriteLn("after");
  EXPECT_THAT(items.Calls, ElementsAre("second:after"));
}

TEST(EmbeddedDispatcher, AnEnginesRunWritesAndReadsThroughItsOwnItemsOnly) {
  Testing::TCapturingEngine writer;
  Testing::TCapturingEngine other;
  writer.Engine.SetOutputFileName({});
  writer.Output.SetOnIOReadLn([](Rtl::TObject*) { return std::string("own"); });
  other.Output.SetOnIOReadLn([](Rtl::TObject*) { return std::string("other's"); });
  // Output and ReadLn of this run use only the writer's items; the other engine's item neither
  // writes nor is read.
  writer.Run(Program("System.WriteLn('text'); System.WriteLn(System.ReadLn());"));
  EXPECT_THAT(writer.Lines, ElementsAre("text", "own"));
  EXPECT_TRUE(other.Lines.empty());
}

TEST(EmbeddedDispatcher, AnEngineRunFromAnItemsEventLeavesTheOuterRunItsItems) {
  Testing::TCapturingEngine outer;
  Testing::TCapturingEngine inner;
  outer.Engine.SetOutputFileName({});
  inner.Engine.SetOutputFileName({});
  outer.Output.SetOnIOWriteLn([&](Rtl::TObject*, const std::string& AValue) {
    outer.Lines.push_back(AValue);
    // A second engine's run inside the outer run's event must not take over the outer run's items:
    // "after" still reaches the outer engine.
    if (AValue == "before") inner.Run(Program("System.WriteLn('inner');"));
  });
  outer.Run(Program("System.WriteLn('before'); System.WriteLn('after');"));
  EXPECT_THAT(outer.Lines, ElementsAre("before", "after"));
  EXPECT_THAT(inner.Lines, ElementsAre("inner"));
}

// The main thread runs what a worker hands it until the worker is done.
class TMainThreadQueue {
 public:
  TMainThreadQueue() {
    // Stands in for the main-thread hand-off: each procedure is queued and the waiting thread
    // woken, with the lock released before notifying.
    Rtl::TThread::SetSynchronizeDispatcher([this](Rtl::TThread::TProcedure AProcedure) {
      {
        const std::lock_guard guard(FLock);
        FPending.push_back(std::move(AProcedure));
      }
      FChanged.notify_all();
    });
  }
  ~TMainThreadQueue() { Rtl::TThread::SetSynchronizeDispatcher({}); }

  void Finish() {
    {
      const std::lock_guard guard(FLock);
      FDone = true;
    }
    FChanged.notify_all();
  }
  // Runs the handed procedures on this thread until Finish.
  void Serve() {
    std::unique_lock guard(FLock);
    for (;;) {
      // Wakes for new work or Finish; it returns only when Finish was called and nothing is
      // pending, so procedures queued before Finish still run.
      FChanged.wait(guard, [this] { return FDone || !FPending.empty(); });
      if (FPending.empty()) return;
      Rtl::TThread::TProcedure procedure = std::move(FPending.front());
      FPending.pop_front();
      // The lock is released while a procedure runs, so the worker can queue more in the meantime.
      guard.unlock();
      procedure();
      guard.lock();
    }
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<Rtl::TThread::TProcedure> FPending;
  bool FDone = false;
};

TEST(EmbeddedDispatcher, OutputOfAWorkerThreadArrivesOnTheMainThread) {
  TZorbelScriptEngine engine(nullptr);
  engine.SetOutputFileName({});
  std::vector<std::pair<std::string, std::thread::id>> received;
  TZorbelScript& item = *engine.Scripts().Add();
  item.SetOnIOWriteLn([&](Rtl::TObject*, const std::string& AValue) {
    received.emplace_back(AValue, std::this_thread::get_id());
  });
  item.SourceCode().SetText(Program("System.WriteLn('one'); System.WriteLn('two');"));
  TMainThreadQueue queue;
  std::string error;
  std::thread worker([&] {
    try {
      item.Execute();
    } catch (const Rtl::Exception& e) {
      error = e.Message();
    }
    // Called even after a caught error, so Serve returns in every case.
    queue.Finish();
  });
  // Serve runs on this thread until the worker calls Finish, and only then is the worker joined.
  queue.Serve();
  worker.join();
  EXPECT_EQ(error, "");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, "one");
  EXPECT_EQ(received[1].first, "two");
  // Both lines arrive on this test's thread, not the worker's.
  EXPECT_EQ(received[0].second, std::this_thread::get_id());
  EXPECT_EQ(received[1].second, std::this_thread::get_id());
}

}  // namespace
}  // namespace Zorbel
