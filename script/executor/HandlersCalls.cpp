// Functions of the program and calls: ZS_BC_GET_METHOD and ZS_BC_CALL.
#include "script/executor/Handlers.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

// A method of a class, struct or interface at its unit's symbol AType.
template <typename TType>
PZSSymbolID MethodOf(const TZSUnit& AUnit, const TZSInstruction& AInstr, TZSSymbolKind AKind,
                     const char* AIndexMessage) {
  const PZSSymbolID type = AUnit.SymbolAt(AInstr.B);
  if (type == nullptr) Refuse("invalid type index");
  if (type->Kind() != AKind) Refuse("invalid type kind");
  const auto& methods = static_cast<const TType*>(type)->Methods;
  if (AInstr.C < 0 || static_cast<std::size_t>(AInstr.C) >= methods.size()) Refuse(AIndexMessage);
  return methods[static_cast<std::size_t>(AInstr.C)].get();
}

// Kind 0 takes a routine of the unit; 1, 2 and 3 a method of a class, struct or interface.
uint32_t DoGetMethod(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSProgram& program = ProgramOf(ARun, AInstr);
  if (AInstr.Kind > 3) Refuse("invalid operation kind");
  const PZSUnit unit = program.UnitAt(AInstr.A);
  if (unit == nullptr) Refuse("invalid unit index");
  PZSSymbolID function = nullptr;
  switch (AInstr.Kind) {
    case 0:
      function = unit->SymbolAt(AInstr.C);
      if (function == nullptr) Refuse("invalid symbol index");
      break;
    case 1:
      function = MethodOf<TZSClass>(*unit, AInstr, zsClass, "invalid method index of class");
      break;
    case 2:
      function = MethodOf<TZSStruct>(*unit, AInstr, zsStruct, "invalid method index of struct");
      break;
    default:
      function = MethodOf<TZSInterface>(*unit, AInstr, zsIntf, "invalid method index of interface");
      break;
  }
  ARun.Push(function, SymbolValue(function));
  return AInstr.Next;
}

// A halt inside the called function stops this block too.
uint32_t DoCallInstruction(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  ARun.Call();
  return ARun.Halted() ? TZSPreparedCode::End : AInstr.Next;
}

}  // namespace

void AddCallHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_GET_METHOD] = DoGetMethod;
  ATable[ZS_BC_CALL] = DoCallInstruction;
}

}  // namespace Zorbel
