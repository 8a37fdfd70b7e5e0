// Names, member lists and their indexes, navigation and the lookups over the symbol tables.
#include <gtest/gtest.h>

#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using namespace Testing;

// A 300-byte name is stored as its first 255 bytes, and ZSNameStr gives back exactly those 255 'x'
// characters.
TEST(Names, CutToAtMost255BytesOnACharacterBoundary) {
  const std::string longName(300, 'x');
  EXPECT_EQ(ZSNameStr(ZSName(longName)), std::string(255, 'x'));
  // 254 ASCII bytes and a two-byte character: the character does not fit.
  const std::string cut = std::string(254, 'a') + "é";
  // 254 bytes plus the two bytes of "é" would make 256, one over the limit, so the whole character
  // is dropped rather than split, leaving 254 bytes.
  EXPECT_EQ(ZSNameStr(ZSName(cut)), std::string(254, 'a'));
  EXPECT_EQ(ZSName(longName)[255], 0) << "byte 256 stays zero";
}

TEST(Names, ReadBackWithoutSurroundingBlanks) {
  // GetNameStr trims the blanks and the tab only on reading: the stored name keeps them, which is
  // why EqualsName matches the padded text and not "Padded".
  TZSSymbolID header(zsVar, TestGuid(1), "  Padded\t ");
  EXPECT_EQ(header.GetNameStr(), "Padded");
  EXPECT_EQ(TZSSymbolID::Empty().GetNameStr(), "");
  EXPECT_TRUE(header.EqualsName(ZSName("  Padded\t ")));
  EXPECT_FALSE(header.EqualsName(ZSName("Padded")));
}

// AddParam numbers parameters 0, 1, 2 in the order they are added. RearrangeParams moves them to
// -3, -2, -1, so the last parameter lies just below the frame, while locals keep their own count
// from 0.
TEST(Lists, ParametersAreRenumberedBelowTheFrame) {
  TZSFunc func(TestGuid(1), "F");
  // Before SetReturn, the return entry holds index -1 and HasResult is false.
  EXPECT_EQ(func.Return().Index, -1);
  for (const char* name : {"a", "b", "c"}) func.AddParam(MakeVar(name, ZS_BC_ORD_4BYTE));
  func.AddLocal(MakeVar("x", ZS_BC_ORD_4BYTE));
  func.AddLocal(MakeVar("result", ZS_BC_ORD_4BYTE));
  EXPECT_EQ(func.Params[2]->Index, 2);
  func.RearrangeParams();
  EXPECT_EQ(func.Params[0]->Index, -3);
  EXPECT_EQ(func.Params[2]->Index, -1);
  EXPECT_EQ(func.Locals[1]->Index, 1);
  EXPECT_EQ(func.Locals[1]->Owner, &func);
  // Lookups by name return the raw pointer held by the list's unique_ptr, so the function keeps
  // ownership.
  EXPECT_EQ(func.GetLocal("result"), func.Locals[1].get());
  EXPECT_EQ(func.GetParam("b"), func.Params[1].get());
  EXPECT_EQ(func.GetParam("B"), nullptr) << "names compare byte for byte";
  EXPECT_EQ(func.GetThis(), nullptr);
  EXPECT_FALSE(func.HasResult());
  // Giving the function a return type is what makes HasResult true.
  func.SetReturn(TestGuid(2), "Integer", zsType);
  EXPECT_TRUE(func.HasResult());
}

// Fields, properties and methods are each counted from 0 in their own list: the second field gets
// 1, while the first property and the first method both get 0.
TEST(Lists, MembersAreNumberedPerList) {
  TZSClass cls(TestGuid(1), "TThing", TZSSymbolID());
  cls.AddField(MakeVar("FA", ZS_BC_BOOL));
  cls.AddField(MakeVar("FB", ZS_BC_BOOL));
  cls.AddProperty(MakeVar("A", ZS_BC_BOOL));
  // AddMethod takes ownership and returns the stored pointer. The method's owner is the class, so
  // GetClass gives the class and GetStruct gives null.
  const PZSFunc method = cls.AddMethod(std::make_unique<TZSFunc>(TestGuid(2), "M"));
  EXPECT_EQ(cls.Fields[1]->Index, 1);
  EXPECT_EQ(cls.Properties[0]->Index, 0);
  EXPECT_EQ(method->Index, 0);
  EXPECT_EQ(method->GetClass(), &cls);
  EXPECT_EQ(method->GetStruct(), nullptr);
}

TEST(Navigation, FromMembersToUnitAndProgram) {
  TZSProgram program(TestGuid(1), "Main");
  const PZSUnit unit = program.GetProgramUnit();
  // AddSymbol returns the base pointer; the cast is to the type just added.
  auto* cls = static_cast<TZSClass*>(
      unit->AddSymbol(std::make_unique<TZSClass>(TestGuid(2), "TThing", TZSSymbolID())));
  const PZSFunc method = cls->AddMethod(std::make_unique<TZSFunc>(TestGuid(3), "M"));
  auto* global =
      static_cast<TZSFunc*>(unit->AddSymbol(std::make_unique<TZSFunc>(TestGuid(4), "G")));
  EXPECT_EQ(method->GetUnit(), unit);
  EXPECT_EQ(method->GetProgram(), &program);
  EXPECT_EQ(global->GetUnit(), unit);
  EXPECT_EQ(cls->GetProgram(), &program);
  // A function never added to a class or a unit reaches no program.
  EXPECT_EQ(TZSFunc(TestGuid(5), "Loose").GetProgram(), nullptr);
}

// FindSymbol compares signatures, not names. The variable named "Main.TThing" is skipped, and the
// struct whose signature was set is found, even though it lives in a second unit.
TEST(Lookups, FindSymbolOnlyLooksAtTypesAndTheirSignatures) {
  TZSProgram program(TestGuid(1), "Main");
  const PZSUnit second = program.AddUnit(std::make_unique<TZSUnit>(TestGuid(2), "Second"));
  auto var = MakeVar("Main.TThing", ZS_BC_BOOL, 3);
  program.GetProgramUnit()->AddSymbol(std::move(var));
  auto type = std::make_unique<TZSStruct>(TestGuid(4), "TThing");
  type->SetSignature("Main.TThing");
  type->NativeType = &Rtl::TypeInfo_Integer;
  const PZSSymbolID found = second->AddSymbol(std::move(type));

  EXPECT_EQ(program.FindSymbol("Main.TThing"), found);
  EXPECT_EQ(program.FindSymbol("Main.TOther"), nullptr);
  EXPECT_EQ(program.FindNativeSymbol(&Rtl::TypeInfo_Integer), found);
  // The variable built with 3 as its last argument is the one found under TestGuid(3); an unknown
  // GUID gives null.
  EXPECT_EQ(program.FindSymbolByGUID(TestGuid(3)), program.GetProgramUnit()->Symbols[0].get());
  EXPECT_EQ(program.FindSymbolByGUID(TestGuid(99)), nullptr);

  // Signatures compare in their first 255 bytes.
  auto longType = std::make_unique<TZSEnum>(TestGuid(5), "TLong");
  TZSName signature = ZSName(std::string(255, 's'));
  // This writes a byte past the 255 signature bytes. The lookup by 255 's' still matches, so bytes
  // beyond that position take no part in the comparison.
  signature[255] = 'x';
  longType->Signature = signature;
  second->AddSymbol(std::move(longType));
  EXPECT_NE(program.FindSymbol(ZSName(std::string(255, 's'))), nullptr);
}

// InheritedFrom follows the Ancestor headers from class to class. A class counts as inheriting
// from itself, and a base never inherits from its descendant.
TEST(TypeRelations, InheritanceThroughTheProgram) {
  TZSProgram program(TestGuid(1), "Main");
  const PZSUnit unit = program.GetProgramUnit();
  auto* base = static_cast<TZSClass*>(
      unit->AddSymbol(std::make_unique<TZSClass>(TestGuid(10), "TBase", TZSSymbolID())));
  auto* middle = static_cast<TZSClass*>(
      unit->AddSymbol(std::make_unique<TZSClass>(TestGuid(11), "TMiddle", base->Header())));
  auto* leaf = static_cast<TZSClass*>(
      unit->AddSymbol(std::make_unique<TZSClass>(TestGuid(12), "TLeaf", middle->Header())));
  EXPECT_TRUE(leaf->InheritedFrom(*base));
  EXPECT_TRUE(leaf->InheritedFrom(*leaf));
  EXPECT_FALSE(base->InheritedFrom(*leaf));

  // A circle of ancestors in a corrupt program ends the walk.
  base->Ancestor = leaf->Header();
  // With TBase's ancestor set to TLeaf, the chain TMiddle, TBase, TLeaf, TMiddle repeats. A search
  // for an absent class must still return false.
  EXPECT_FALSE(middle->InheritedFrom(TZSSymbolID(zsClass, TestGuid(99), "TNone")));

  TZSInterface intf(TestGuid(20), "IThing", TZSSymbolID());
  // The interface's GUID field (21) differs from its symbol ID (20). The header added to the leaf
  // carries 21, and only the leaf lists it, so the base does not support it.
  intf.GUID = TestGuid(21);
  leaf->AddInterfaceAsType(TZSSymbolID(zsIntf, TestGuid(21), "IThing"));
  EXPECT_TRUE(leaf->SupportsIntf(intf));
  EXPECT_FALSE(base->SupportsIntf(intf));
}

TEST(SymbolValues, TypedByTheRecordKind) {
  TZSFunc func(TestGuid(1), "F");
  // SymbolValue tags the pointer with a pointer type chosen per symbol kind. ValueSymbol accepts
  // only that tag, which is why an untagged void* gives null.
  const Rtl::TValue value = SymbolValue(&func);
  EXPECT_EQ(value.Kind(), Rtl::tkPointer);
  EXPECT_EQ(value.TypeInfo(), SymbolPointerType(zsFunc));
  EXPECT_EQ(ValueSymbol(value), &func);
  EXPECT_EQ(ValueSymbol(Rtl::TValue::From(static_cast<void*>(&func))), nullptr)
      << "a plain pointer holds no symbol";
}

}  // namespace
}  // namespace Zorbel
