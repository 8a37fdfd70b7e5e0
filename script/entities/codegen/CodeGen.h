#pragma once
// What the code generation of the entity classes shares: failing with a compiler error at the
// entity, the protocol, the writer of the block being filled, and the small tree walks that
// several entities need.
#include <string_view>
#include <vector>

#include "rtl/text/Format.h"
#include "script/entities/CompilerBase.h"
#include "script/entities/EntityCasts.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/Zorbel.Script.Entities.h"
#include "script/entities/codegen/CodeWriter.h"

namespace Zorbel::CodeGen {

[[noreturn]] inline void Fail(const TZorbelScriptEntity& AEntity, std::string_view AMessage) {
  throw EZorbelScriptCompilerException(&AEntity, AMessage);
}

template <typename... Args>
[[noreturn]] void FailFmt(const TZorbelScriptEntity& AEntity, std::string_view AFormat,
                          const Args&... AArgs) {
  Fail(AEntity, Rtl::Format(AFormat, AArgs...));
}

// A protocol line for the entity: its EntityID, AMessage, its unit and position.
void Protocol(TZorbelScriptCompilerBase& ACompiler, const TZorbelScriptEntity& AEntity,
              std::string_view AMessage);

// The writer of the stream instructions go to; "failed write bytecode - destination stream not
// available" without one.
TZSCodeWriter Writer(Rtl::TStream* AByteCode, const TZorbelScriptEntity& AEntity);

// Records that the next instruction of the current block is the entity's.
void MarkSource(TZorbelScriptCompilerBase& ACompiler, const TZSCodeWriter& AWriter,
                const TZorbelScriptEntity& AEntity);

// A reference type's target (repeatedly); any other type as it is.
TZorbelScriptType* Resolved(TZorbelScriptType* AType);

// The operation AEntity is, when it is one with that operator; none otherwise.
TZorbelScriptOperation* AsOperation(TZorbelScriptEntity* AEntity, TZorbelScriptOperator AOp);

// The record index of the unit that contains AEntity; -1 when it has none compiled.
int32_t UnitIndexOf(const TZorbelScriptEntity& AEntity);

// The method whose body holds AEntity, or none at unit level.
TZorbelScriptMethod* EnclosingMethod(const TZorbelScriptEntity& AEntity);

// True for the call of a constructor through inherited inside a constructor (with a "self"
// parameter): the object it delivers becomes Self.
bool StoresIntoSelf(const TZorbelScriptReference& AReference,
                    const TZorbelScriptCompilerBase& ACompiler);

// Compiles the statements that are the entity's children. A statement that leaves a value nobody
// takes (a function called for its effect, a constructor whose object is dropped) is followed by
// a POP, so that loops do not fill the stack.
void CompileStatements(TZorbelScriptEntity& AEntity, TZorbelScriptCompilerBase& ACompiler,
                       Rtl::TStream* AByteCode);

// The compiled record of a type (class, record, interface, enumeration, set), or none.
PZSSymbolID CompiledRecord(const TZorbelScriptType& AType);

// The arguments of a call: the items of its argument list.
std::vector<TZorbelScriptEntity*> CallArguments(const TZorbelScriptReference& ACall);

// True when a host's method takes its receiver apart from its parameters: all but the static
// routines of helper records and of the array helper, whose receiver fills their first
// parameter.
bool TakesSeparateReceiver(const TZorbelScriptMethod& AMethod);

// The method a call means: AMethod, or among AMethod and its overloads the one that takes the
// call's argument count (a method with defaults takes a range) and, when several do, the one
// the kinds of the arguments fit best. APushed is 1 when a receiver is pushed before the
// arguments. A compiler error naming the routine when none or several fit.
TZorbelScriptMethod& ChooseOverload(const TZorbelScriptReference& ACall,
                                    TZorbelScriptMethod& AMethod, int APushed);

// How a designator is used: as the tree says (an assignment's target is stored into, anything
// else read), or read, or stored into whatever the tree says (the operand of an increment).
enum class TAccess : uint8_t { FromTree, Read, Store };

// Compiles a designator (a reference, a member access, an indexed access) for that use; any other
// entity compiles as it always does.
void CompileAccess(TZorbelScriptEntity& AEntity, TAccess AAccess,
                   TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);

// The instructions of a reference for that use (a reference without source compiles its
// children).
void CompileReference(TZorbelScriptReference& AReference, TAccess AAccess,
                      TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode);

}  // namespace Zorbel::CodeGen
