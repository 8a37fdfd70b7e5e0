/*
 * Gives statement entities their XML tag names, EBNF text and described properties. It also
 * compiles a statement inside a nesting guard and lets break and continue find the loop they
 * belong to.
 */
#include "script/entities/StatementEntities.h"

#include "rtl/text/Json.h"
#include "script/entities/CompilerBase.h"

namespace Zorbel {

void TZorbelScriptStatement::Compile(TZorbelScriptCompilerBase& ACompiler,
                                     Rtl::TStream* AByteCode) {
  // The guard lives until Compile returns, by exception as well, so it spans all of WriteByteCode.
  const TZorbelScriptCompilerBase::TNestingGuard nesting(ACompiler, *this);
  WriteByteCode(ACompiler, AByteCode);
}

std::string TZorbelScriptStatement::ToEBNF() const {
  // Children follow each other without separators: an entity with two children gives its ID, then
  // "(", both texts, then ")".
  std::string text = EntityID() + "(";
  for (const auto& child : Entities()) text += child->ToEBNF();
  return text + ")";
}

std::string TZorbelScriptStatement::GetXmlTagName() const { return "stmt"; }

std::string TZorbelScriptFinalization::GetXmlTagName() const { return "finalization"; }

std::string TZorbelScriptExceptStatement::GetXmlTagName() const { return "except"; }

std::string TZorbelScriptFinallyStatement::GetXmlTagName() const { return "finally"; }

std::string TZorbelScriptTryStatement::GetXmlTagName() const { return "try"; }

void TZorbelScriptTryStatement::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  // Both clause properties are described before the ones every statement shares.
  DescribeProperty(AWriter, "_Except", "TZorbelScriptExceptStatement");
  DescribeProperty(AWriter, "_Finally", "TZorbelScriptFinallyStatement");
  TZorbelScriptStatement::DescribeProperties(AWriter);
}

std::string TZorbelScriptIfStatement::GetXmlTagName() const { return "if"; }

std::string TZorbelScriptElseStatement::GetXmlTagName() const { return "else"; }

std::string TZorbelScriptCaseStatement::GetXmlTagName() const { return "case"; }

std::string TZorbelScriptForLoop::GetXmlTagName() const { return "for"; }

void TZorbelScriptForLoop::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  // Direction and Kind come before the loop statement's own properties.
  DescribeProperty(AWriter, "Direction", "TZorbelScriptLoopDirection");
  DescribeProperty(AWriter, "Kind", "TZorbelScriptForLoopKind");
  TZorbelScriptLoopStatement::DescribeProperties(AWriter);
}

std::string TZorbelScriptWhileLoop::GetXmlTagName() const { return "while"; }

std::string TZorbelScriptRepeatLoop::GetXmlTagName() const { return "repeat"; }

TZorbelScriptLoopStatement* TZorbelScriptLoopTokenEntity::GetLoop() const {
  // Starts at the parent and walks up to the root; the nearest enclosing loop answers, or nullptr
  // when there is none.
  for (TZorbelScriptEntity* e = Parent(); e != nullptr; e = e->Parent()) {
    if (auto* loop = dynamic_cast<TZorbelScriptLoopStatement*>(e)) return loop;
  }
  return nullptr;
}

std::string TZorbelScriptLoopContinue::GetXmlTagName() const { return "continue"; }

std::string TZorbelScriptLoopBreak::GetXmlTagName() const { return "break"; }

std::string TZorbelScriptHalt::GetXmlTagName() const { return "halt"; }

std::string TZorbelScriptExit::GetXmlTagName() const { return "exit"; }

}  // namespace Zorbel
