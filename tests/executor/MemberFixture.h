#pragma once
// Instructions that reach into a program's symbols: a program kept alive after its run, slots
// placed on the stack before the main block runs (so that code finds instances with their
// symbols), and the slot the block leaves on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/executor/ExecutorSupport.h"

namespace Zorbel::Testing {

class MemberTest : public ExecutorTest {
 protected:
  MemberTest() : Program(std::make_unique<TZSProgram>(TestGuid(0), "Main")) {}

  PZSUnit Unit() { return Program->GetProgramUnit(); }
  template <typename T>
  T* Add(std::unique_ptr<T> ASymbol) {
    return static_cast<T*>(Unit()->AddSymbol(std::move(ASymbol)));
  }
  // A slot below the main block's frame, popped by the first instruction that takes one.
  void Place(PZSSymbolID ARef, Rtl::TValue AValue) {
    Executor.Context()->PushStackValue(ARef, std::move(AValue));
  }

  // Runs the code as the main block of the program (kept alive) and returns the top slot.
  TZorbelScriptStackValue RunMain(const std::vector<uint8_t>& ACode) {
    Unit()->Init = CodeOf(ACode);
    Run(*Program, true);
    return Executor.Context()->PopStackValue();
  }
  // The message of the error the main block ends with, "" when it ends normally.
  std::string MainError(const std::vector<uint8_t>& ACode) {
    Unit()->Init = CodeOf(ACode);
    try {
      Run(*Program, true);
    } catch (const EZorbelScriptExecutionError& error) {
      return error.Message();
    }
    return "";
  }

  std::unique_ptr<TZSProgram> Program;
};

// An instruction with three i32 operands (unit, type, member).
inline std::vector<uint8_t> Member(TZSByteCode AOpcode, int32_t AUnit, int32_t AType,
                                   int32_t AMember) {
  return TAssembler().Op(AOpcode).I32(AUnit).I32(AType).I32(AMember).Op(ZS_BC_HALT).Bytes();
}

}  // namespace Zorbel::Testing
