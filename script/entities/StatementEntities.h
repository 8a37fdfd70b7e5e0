#pragma once
// Statements. Each statement's children follow a fixed shape that the builder produces and the
// code generator relies on:
//   statement           the statements it groups
//   try                 a compound entity with the protected statements, then the except part
//                       and the finally part when present (also held as Except and Finally)
//   except, finally     the statements of that part
//   if                  the condition, the then-statements, optionally one else statement
//   else                the else-statements (an "else if" holds the next if statement)
//   case                the selector, one case selector per branch, optionally an else statement
//   case selector       a case label list, then the branch's statement
//   case label list     the labels: expressions and case ranges
//   case range          the lower bound, the upper bound
//   for                 the initial assignment (opAssign to a local), the end value, the body
//   while               the condition, the body statements
//   repeat              the body statements, the condition last
//   break, continue, halt, exit: no children
#include <cstdint>
#include <string>
#include <vector>

#include "script/entities/BasicEntities.h"

namespace Zorbel {

// Code positions that code generation records while it writes one statement (the operands of
// jumps still to be patched); empty at the start of every emission.
using TZorbelScriptAddrList = std::vector<int64_t>;

class TZorbelScriptStatement : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  // A statement is written wherever it is compiled, not once per pass.
  void Compile(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
  // Owned by a unit, the statement goes into the unit's initialization (or finalization) block;
  // anywhere else it writes its statements.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

  // EntityID + "(" + the children's notations + ")".
  std::string ToEBNF() const override;
  std::string GetXmlTagName() const override;
};

// The finalization part of a unit: its statements run after the program's main block.
class TZorbelScriptFinalization : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;
  std::string GetXmlTagName() const override;
};

class TZorbelScriptExceptStatement : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;
  std::string GetXmlTagName() const override;
};

class TZorbelScriptFinallyStatement : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;
  std::string GetXmlTagName() const override;
};

class TZorbelScriptTryStatement : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;

  // The parts are children of the try statement too; these links do not own them.
  TZorbelScriptExceptStatement* Except() const { return FExcept; }
  void SetExcept(TZorbelScriptExceptStatement* AValue) { FExcept = AValue; }
  TZorbelScriptFinallyStatement* Finally() const { return FFinally; }
  void SetFinally(TZorbelScriptFinallyStatement* AValue) { FFinally = AValue; }

  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptExceptStatement* FExcept = nullptr;
  TZorbelScriptFinallyStatement* FFinally = nullptr;
};

class TZorbelScriptConditionStatement : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;
};

class TZorbelScriptIfStatement : public TZorbelScriptConditionStatement {
 public:
  using TZorbelScriptConditionStatement::TZorbelScriptConditionStatement;

  // The jumps to the end of an if/else-if chain.
  TZorbelScriptAddrList& DelimAddrList() { return FDelimAddrList; }

  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

 private:
  TZorbelScriptAddrList FDelimAddrList;
};

class TZorbelScriptElseStatement : public TZorbelScriptConditionStatement {
 public:
  using TZorbelScriptConditionStatement::TZorbelScriptConditionStatement;
  std::string GetXmlTagName() const override;
};

class TZorbelScriptCaseStatement : public TZorbelScriptConditionStatement {
 public:
  using TZorbelScriptConditionStatement::TZorbelScriptConditionStatement;

  // The jumps to the end of the case.
  TZorbelScriptAddrList& DelimAddrList() { return FDelimAddrList; }

  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

 private:
  TZorbelScriptAddrList FDelimAddrList;
  // The jumps from the label tests to the branches.
  TZorbelScriptAddrList FStateAddrList;
};

// The jumps of its break and continue statements are kept by the compiler while the loop is
// compiled (TZorbelScriptLoopJumps).
class TZorbelScriptLoopStatement : public TZorbelScriptStatement {
 public:
  using TZorbelScriptStatement::TZorbelScriptStatement;
};

enum TZorbelScriptLoopDirection : uint8_t { IterateUpward, IterateDownward };
enum TZorbelScriptForLoopKind : uint8_t { DefaultForLoop, ForeachForLoop };

class TZorbelScriptForLoop : public TZorbelScriptLoopStatement {
 public:
  using TZorbelScriptLoopStatement::TZorbelScriptLoopStatement;

  TZorbelScriptLoopDirection Direction() const { return FDirection; }
  void SetDirection(TZorbelScriptLoopDirection AValue) { FDirection = AValue; }
  TZorbelScriptForLoopKind Kind() const { return FKind; }
  void SetKind(TZorbelScriptForLoopKind AValue) { FKind = AValue; }

  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptLoopDirection FDirection = IterateUpward;
  TZorbelScriptForLoopKind FKind = DefaultForLoop;
};

class TZorbelScriptWhileLoop : public TZorbelScriptLoopStatement {
 public:
  using TZorbelScriptLoopStatement::TZorbelScriptLoopStatement;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

class TZorbelScriptRepeatLoop : public TZorbelScriptLoopStatement {
 public:
  using TZorbelScriptLoopStatement::TZorbelScriptLoopStatement;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

// One branch of a case statement.
class TZorbelScriptCaseSelector : public TZorbelScriptCompoundEntity {
 public:
  using TZorbelScriptCompoundEntity::TZorbelScriptCompoundEntity;
};

class TZorbelScriptCaseLabelList : public TZorbelScriptCompoundEntity {
 public:
  using TZorbelScriptCompoundEntity::TZorbelScriptCompoundEntity;
};

// A range lower..upper: a label of a case branch, or an element of a set constructor.
class TZorbelScriptCaseRange : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;
};

// Break and continue: they find their loop at code generation, through their parents.
class TZorbelScriptLoopTokenEntity : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  // The first loop statement along the parent chain, starting with the parent; none outside a
  // loop.
  TZorbelScriptLoopStatement* GetLoop() const;
};

class TZorbelScriptLoopContinue : public TZorbelScriptLoopTokenEntity {
 public:
  using TZorbelScriptLoopTokenEntity::TZorbelScriptLoopTokenEntity;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

class TZorbelScriptLoopBreak : public TZorbelScriptLoopTokenEntity {
 public:
  using TZorbelScriptLoopTokenEntity::TZorbelScriptLoopTokenEntity;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

class TZorbelScriptHalt : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

class TZorbelScriptExit : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;
  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

}  // namespace Zorbel
