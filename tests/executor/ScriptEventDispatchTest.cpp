// Native events bridged to script methods: the executor runs them and leaves its stack as it was.
#include <gtest/gtest.h>

#include "rtl/values/MethodPointer.h"
#include "script/types/Zorbel.Script.Types.h"
#include "tests/executor/ExecutorSupport.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

class TButton : public Rtl::TObject {
 public:
  Rtl::TNotifyEvent FOnClick;
  void Click() {
    if (FOnClick) FOnClick(this);
  }
};

// Native events that run script functions of a program kept alive on an executor.
class ScriptObjectEventDispatch : public Testing::ExecutorTest {
 protected:
  // Keeps a program alive whose unit holds AFunction and bridges FButton.OnClick to it.
  void BridgeTo(std::unique_ptr<TZSFunc> AFunction) {
    auto program = Testing::ProgramWithMain({ZS_BC_DELIM});
    program->GetProgramUnit()->AddSymbol(std::move(AFunction));
    Run(*program, true);
    auto* function = static_cast<TZSFunc*>(Executor.ProgramUnit()->Symbols[0].get());
    const TValue method = FObject.AddEventHandler(
        &Executor, &FButton, "OnClick", false, Rtl::TypeInfoOf<Rtl::TNotifyEvent>(),
        Rtl::TMethod{function, static_cast<Rtl::TObject*>(&FObject)});
    FButton.FOnClick = Rtl::TNotifyEvent::FromMethod(method.AsMethod());
  }

  TZorbelScriptObject FObject;
  TButton FButton;
};

TEST_F(ScriptObjectEventDispatch, TheScriptFunctionRunsOnTheExecutor) {
  BridgeTo(Testing::MakeFunction("OnClick", {}, {ZS_BC_HALT}, 2));
  EXPECT_FALSE(Executor.Halted());
  FButton.Click();
  EXPECT_TRUE(Executor.Halted());
}

TEST_F(ScriptObjectEventDispatch, AResultIsNotLeftOnTheStack) {
  // function OnClick(Self, Sender): TObject; begin Result := Sender end;
  BridgeTo(Testing::MakeFunction("OnClick", {{"result", ZS_BC_OBJECT}},
                                 Testing::TAssembler().Get(-1).Set(0).Bytes(), 2, true));
  for (int i = 0; i < 1000; ++i) FButton.Click();
  EXPECT_EQ(StackCount(), 0);
}

}  // namespace
}  // namespace Zorbel
