#pragma once
// Reaching into the running program from an instruction: the program itself (an evaluation has
// none), units and unit symbols by the instruction's operands with their range checks, and the
// native descriptions of script types.
#include <string>

#include "rtl/values/TypeInfo.h"
#include "script/executor/PreparedCode.h"
#include "script/executor/ValueStack.h"

namespace Zorbel {

class TZSRunFrame;
class TZorbelScriptObject;

[[noreturn]] void Refuse(const std::string& AMessage);

// The program the instruction looks into; fails when the frame has none (evaluation).
const TZSProgram& ProgramOf(TZSRunFrame& ARun, const TZSInstruction& AInstr);
// The unit at AIndex; AMessage when the index is outside the program's unit list.
const TZSUnit& UnitAt(const TZSProgram& AProgram, int32_t AIndex, const char* AMessage);
// The symbol at AIndex of the unit's symbol list; AMessage when it is outside or empty.
TZSSymbolID& SymbolAt(const TZSUnit& AUnit, int32_t AIndex, const char* AMessage);

// The host's description of a native type, resolved by its signature on first use and kept in
// the symbol. AMessage ({} for the signature) when the host does not know the signature.
const Rtl::TTypeInfo& NativeTypeOf(TZSType& AType, const char* AMessage);

// AObject, unless the script freed it: a host object it destroyed (nothing is read from its
// address) or a script object it handed back. Those fail with EZorbelScriptRuntimeError "object
// already freed", whatever the script was about to do with them; every use of an object that a
// script value names passes here first.
Rtl::TObject* LiveObject(Rtl::TObject* AObject);
// The same check; AObject as a script object, nullptr for nil and for a host object.
TZorbelScriptObject* LiveScriptObject(Rtl::TObject* AObject);
// The object a value holds, through LiveObject; nullptr for the empty value and nil.
Rtl::TObject* ObjectOf(const Rtl::TValue& AValue);
// Refuses AValue as LiveObject does when it holds an object; any other value passes.
void RefuseFreedObject(const Rtl::TValue& AValue);

// The class a value names when its objects are script objects: a script class, or System's
// TObject and TInterfacedObject (native classes over the script object's host class); nullptr
// for any other value.
TZSClass* ScriptClassOf(const Rtl::TValue& AValue);
// The host class a script class derives from, nearest first; fails when there is none or the
// host does not know it.
Rtl::TClass NativeAncestorOf(const TZSClass& AClass);

}  // namespace Zorbel

namespace Zorbel {

// A record changed through a copy taken from a variable's slot goes back into that slot, when
// the slot of the variable's index in this frame still holds the variable.
void StoreBackIntoVariable(TZSRunFrame& ARun, const TZSSymbolID& ARef, const Rtl::TValue& AValue);
// The same for the frame whose slot 0 is AStackOffset of AStack.
void StoreBackIntoVariable(TZSValueStack& AStack, int32_t AStackOffset, const TZSSymbolID& ARef,
                           const Rtl::TValue& AValue);

// The host's record type of a variable declared with a native record type; nullptr for a
// variable of any other type. A script record type fails: its values are not supported yet.
const Rtl::TTypeInfo* NativeRecordTypeOf(const TZSProgram& AProgram, const TZSSymbolID& ARef);
// The record a variable's slot holds; a fresh record of AType while it holds none yet (the
// variable was never written), as an Object Pascal record variable starts zeroed.
Rtl::TValue RecordOfVariable(const Rtl::TValue& AValue, const Rtl::TTypeInfo& AType);

}  // namespace Zorbel
