// Dynamic values holding symbol records, typed by the record's kind.
#include <bit>
#include <cstdint>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using Rtl::TTypeInfo;

constexpr uint32_t PointerSize = sizeof(void*);

// One pointer type per symbol kind, indexed by the kind.
constinit const TTypeInfo SymbolPointerTypes[] = {
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSSymbolID", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSVar", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSFunc", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSType", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSEnum", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSSet", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSInterface", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSStruct", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSClass", PointerSize, PointerSize},
    {Rtl::tkPointer, "Zorbel.Script.Bytecode.PZSUnit", PointerSize, PointerSize},
};

}  // namespace

const TTypeInfo* SymbolPointerType(TZSSymbolKind AKind) {
  return &SymbolPointerTypes[AKind <= zsUnit ? AKind : zsUnknown];
}

Rtl::TValue SymbolValue(PZSSymbolID ASymbol) {
  const TTypeInfo* type = SymbolPointerType(ASymbol != nullptr ? ASymbol->Kind() : zsUnknown);
  return Rtl::TValue::MakeInline(type, std::bit_cast<uint64_t>(ASymbol));
}

PZSSymbolID ValueSymbol(const Rtl::TValue& AValue) {
  // Unsigned distance from the first type: values of any other type fall outside the table.
  const auto offset = reinterpret_cast<uintptr_t>(AValue.TypeInfo()) -
                      reinterpret_cast<uintptr_t>(&SymbolPointerTypes[0]);
  if (offset >= sizeof(SymbolPointerTypes)) return nullptr;
  return static_cast<PZSSymbolID>(AValue.AsPointer());
}

}  // namespace Zorbel
