/*
 * These tests cover the routing of the script routines Write, WriteLn, Read and ReadLn. A run IO
 * installed for the current thread by nested scope objects comes first. Without one, the
 * process-wide current handler class takes the text; its default writes to the debug log and reads
 * empty strings, and a null class drops writes. The fixture captures the debug log sink and
 * restores both the sink and the default handler class when it is destroyed, so a test may install
 * its own. Further tests check the ranges of the random routines, FreeAndNil, and how the _System
 * routines are described by reflection.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rtl/system/DebugLog.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/Members.h"
#include "rtl/values/TypeRegistry.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

// Collects what the handler class receives.
class TRecordingIOHandler : public TZorbelScriptIOHandler {
 public:
  // The W: and L: prefixes record which routine was called. Because the overrides are const,
  // Written is mutable.
  void Write(const std::string& AValue) const override { Written.push_back("W:" + AValue); }
  void WriteLn(const std::string& AValue) const override { Written.push_back("L:" + AValue); }
  std::string Read() const override { return "typed"; }
  std::string ReadLn() const override { return "line"; }

  mutable std::vector<std::string> Written;
};

class ScriptIOTest : public ::testing::Test {
 protected:
  ScriptIOTest() {
    // SetDebugLogSink returns the sink it replaces. That sink is kept and put back in the
    // destructor.
    FPreviousSink = Rtl::SetDebugLogSink([this](std::string_view AText) { Logged += AText; });
  }
  ~ScriptIOTest() override {
    // Tests install handlers that live on their own stack. Restoring the default class instance
    // keeps later tests from routing text into a destroyed handler.
    SetCurrentIOHandlerClass(&TZorbelScriptIOHandler::ClassInstance());
    Rtl::SetDebugLogSink(FPreviousSink);
  }

  std::string Logged;

 private:
  Rtl::TDebugLogSink FPreviousSink;
};

TEST_F(ScriptIOTest, TheDefaultHandlerWritesToTheDebugLogAndReadsNothing) {
  // The system routines take a leading self pointer, which is passed as null here (see the _Self
  // test at the end).
  TSystemRoutines::WriteLn(nullptr, "x");
  TSystemRoutines::Write(nullptr, "y");
  // WriteLn adds "\r\n" to the log and Write adds nothing, so the log reads "x\r\ny".
  EXPECT_EQ(Logged, "x\r\ny");
  EXPECT_EQ(TSystemRoutines::ReadLn(nullptr), "");
  EXPECT_EQ(TSystemRoutines::Read(nullptr), "");
}

TEST_F(ScriptIOTest, TheCurrentHandlerClassReceivesTheText) {
  TRecordingIOHandler handler;
  SetCurrentIOHandlerClass(&handler);
  TSystemRoutines::WriteLn(nullptr, "a");
  TSystemRoutines::Write(nullptr, "b");
  EXPECT_EQ(handler.Written, (std::vector<std::string>{"L:a", "W:b"}));
  EXPECT_EQ(TSystemRoutines::Read(nullptr), "typed");
  EXPECT_EQ(TSystemRoutines::ReadLn(nullptr), "line");
  EXPECT_EQ(Logged, "");

  SetCurrentIOHandlerClass(nullptr);  // no handler: the text goes nowhere
  TSystemRoutines::WriteLn(nullptr, "lost");
  EXPECT_EQ(TSystemRoutines::ReadLn(nullptr), "");
  // The size stays 2, so the writes made after the class was cleared did not reach the old handler
  // either.
  EXPECT_EQ(handler.Written.size(), 2u);
  EXPECT_EQ(Logged, "");
}

// A run's input and output that records under its name.
class TRecordingRunIO : public IZorbelScriptRunIO {
 public:
  // FWritten is a reference: the vector must outlive this object. Both runs in the test share one
  // vector, so the order of writes across the two runs is recorded.
  TRecordingRunIO(std::string AName, std::vector<std::string>& AWritten)
      : FName(std::move(AName)), FWritten(AWritten) {}
  void Write(const std::string& AValue) override { FWritten.push_back(FName + " W:" + AValue); }
  void WriteLn(const std::string& AValue) override { FWritten.push_back(FName + " L:" + AValue); }
  std::string Read() override { return FName + " typed"; }
  std::string ReadLn() override { return FName + " line"; }

 private:
  std::string FName;
  std::vector<std::string>& FWritten;
};

TEST_F(ScriptIOTest, TheRunIOOfTheThreadTakesTheTextUntilItsScopeEnds) {
  TRecordingIOHandler handler;
  SetCurrentIOHandlerClass(&handler);
  std::vector<std::string> written;
  TRecordingRunIO outer("outer", written);
  TRecordingRunIO inner("inner", written);
  {
    // The scopes nest. Each installs its run IO for this thread, and on destruction it brings back
    // the one that was current before.
    const TZorbelScriptRunIOScope outerScope(&outer);
    TSystemRoutines::Write(nullptr, "a");
    {
      const TZorbelScriptRunIOScope innerScope(&inner);
      TSystemRoutines::WriteLn(nullptr, "b");
      EXPECT_EQ(TSystemRoutines::Read(nullptr), "inner typed");
      {
        const TZorbelScriptRunIOScope none(nullptr);  // a run without its own: the class
        // "c" goes to the handler class. A null scope hides the outer run IOs rather than falling
        // through to them.
        TSystemRoutines::WriteLn(nullptr, "c");
      }
    }
    // When the inner scope ends, the outer run IO is current again.
    EXPECT_EQ(CurrentRunIO(), &outer);
    TSystemRoutines::WriteLn(nullptr, "d");
    EXPECT_EQ(TSystemRoutines::ReadLn(nullptr), "outer line");
    // Another thread has none of this one's.
    std::thread([] { EXPECT_EQ(CurrentRunIO(), nullptr); }).join();
  }
  EXPECT_EQ(CurrentRunIO(), nullptr);
  TSystemRoutines::WriteLn(nullptr, "e");
  EXPECT_EQ(written, (std::vector<std::string>{"outer W:a", "inner L:b", "outer L:d"}));
  // Once every scope has ended, text goes to the handler class again: c from the null scope and e
  // from after the scopes.
  EXPECT_EQ(handler.Written, (std::vector<std::string>{"L:c", "L:e"}));
}

TEST(SystemRoutines, RandomRanges) {
  for (int i = 0; i < 200; ++i) {
    // RandomRange(5, 6) can only give 5, so the upper bound is excluded. RandomFloatRange is given
    // its bounds in reverse order and still stays within [1, 3].
    EXPECT_EQ(TSystemRoutines::RandomRange(nullptr, 5, 6), 5);
    const float fraction = TSystemRoutines::RandomFloat(nullptr);
    EXPECT_GE(fraction, 0.0f);
    EXPECT_LT(fraction, 1.0f);
    const float between = TSystemRoutines::RandomFloatRange(nullptr, 3, 1);
    EXPECT_GE(between, 1.0f);
    EXPECT_LE(between, 3.0f);
    const int32_t below = TSystemRoutines::Random(nullptr, 10);
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 10);
  }
}

// Destroying the object sets the test's flag through the reference.
struct TTracked : Rtl::TObject {
  explicit TTracked(bool& AFreed) : Freed(AFreed) {}
  ~TTracked() override { Freed = true; }
  bool& Freed;
};

TEST(SystemRoutines, FreeAndNilFreesButNotWhatIsStillReferenced) {
  bool freed = false;
  Rtl::TObject* tracked = new TTracked(freed);
  TSystemRoutines::FreeAndNil(nullptr, tracked);
  EXPECT_TRUE(freed);
  EXPECT_EQ(tracked, nullptr);
  // A second FreeAndNil on the now-null pointer is expected to return without throwing.
  TSystemRoutines::FreeAndNil(nullptr, tracked);

  // The object is held by an interface reference. FreeAndNil refuses it with EAbort and leaves the
  // pointer as it was.
  Rtl::TInterfacePtr<Rtl::IInterface> held(new Rtl::TInterfacedObject);
  Rtl::TObject* object = dynamic_cast<Rtl::TInterfacedObject*>(held.Get());
  ASSERT_NE(object, nullptr);
  EXPECT_THROW(TSystemRoutines::FreeAndNil(nullptr, object), Rtl::EAbort);
  EXPECT_NE(object, nullptr);
}

TEST(SystemRoutines, DescribedWithTheLeadingSelfPointer) {
  // The type must be registered before the registry can find _System.
  RegisterScriptTypes();
  const Rtl::TTypeInfo* type =
      Rtl::TTypeRegistry::Instance().FindType("Zorbel.Script.Types._System");
  ASSERT_NE(type, nullptr);
  const Rtl::TMethodInfo* randomRange = type->AsStructured()->GetMethod("RandomRange");
  ASSERT_NE(randomRange, nullptr);
  ASSERT_EQ(randomRange->GetParameters().size(), 3u);
  EXPECT_EQ(randomRange->GetParameters()[0].Name, "_Self");
  // The call is invoked with an empty instance value and null for _Self. Because the range 7..8
  // excludes 8, the result is 7.
  EXPECT_EQ(
      randomRange
          ->Invoke(Rtl::TValue(), {Rtl::TValue::From<void*>(nullptr), Rtl::TValue::From(int32_t{7}),
                                   Rtl::TValue::From(int32_t{8})})
          .AsInteger(),
      7);
}

}  // namespace
}  // namespace Zorbel
