#pragma once
// Running hand-assembled code on an executor in the tests: whole images, functions with typed
// locals called from a main block, and bare evaluations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/executor/Zorbel.Script.Executor.h"
#include "tests/executor/Assembler.h"

namespace Zorbel::Testing {

// A function with typed locals ("result" included when it has one) and the given body.
inline std::unique_ptr<TZSFunc> MakeFunction(
    const std::string& AName, const std::vector<std::pair<std::string, TZSByteCode>>& ALocals,
    const std::vector<uint8_t>& ACode, int AParamCount = 0, bool AHasResult = false) {
  auto func = std::make_unique<TZSFunc>(TestGuid(500), AName);
  for (int i = 0; i < AParamCount; ++i) {
    func->AddParam(MakeVar(std::string("p").append(std::to_string(i)), 0));
  }
  func->RearrangeParams();
  for (const auto& [name, kind] : ALocals) func->AddLocal(MakeVar(name, kind));
  if (AHasResult) func->SetReturn(TestGuid(501), "Result", zsType);
  func->Code = CodeOf(ACode);
  return func;
}

class ExecutorTest : public testing::Test {
 protected:
  // Runs an image; errors pass.
  void Run(const TZSProgram& AProgram, bool AKeepAlive = false) {
    auto stream = StreamOf(ImageOf(AProgram));
    Executor.Run(*stream, AKeepAlive);
  }

  // The message of the execution error a run ends with, "" when it ends normally.
  std::string RunError(const std::vector<uint8_t>& AImage) {
    try {
      Executor.Run(*StreamOf(AImage));
    } catch (const EZorbelScriptExecutionError& error) {
      return error.Message();
    }
    return "";
  }
  std::string RunError(const TZSProgram& AProgram) { return RunError(ImageOf(AProgram)); }

  Rtl::TValue Eval(const std::vector<uint8_t>& ACode) { return Executor.Eval(*StreamOf(ACode)); }

  std::string EvalError(const std::vector<uint8_t>& ACode) {
    try {
      Eval(ACode);
    } catch (const EZorbelScriptExecutionError& error) {
      return error.Message();
    }
    return "";
  }

  // Calls AFunction (unit symbol 0) from a main block that pushes the arguments first, and
  // returns what it leaves on the stack (its result).
  Rtl::TValue CallFunction(std::unique_ptr<TZSFunc> AFunction,
                           const std::vector<std::vector<uint8_t>>& AArgumentPushes = {}) {
    TAssembler main;
    std::vector<uint8_t> code;
    for (const auto& push : AArgumentPushes) code.insert(code.end(), push.begin(), push.end());
    const auto call = main.CallRoutine(0).Op(ZS_BC_HALT).Bytes();
    code.insert(code.end(), call.begin(), call.end());
    auto program = ProgramWithMain(code);
    program->GetProgramUnit()->AddSymbol(std::move(AFunction));
    Run(*program);
    return StackCount() > 0 ? Executor.Context()->PopStackValue().Value : Rtl::TValue();
  }

  int32_t StackCount() { return Executor.Context()->GetStackCount(); }

  TZorbelScriptExecutor Executor;
};

}  // namespace Zorbel::Testing
