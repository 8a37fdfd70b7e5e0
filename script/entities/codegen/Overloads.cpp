// Code generation of calls: their arguments, how many a method takes, and which of a host's
// overloaded methods a call means.
#include <string>

#include "script/entities/ExpressionTypes.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {

using namespace CodeGen;

namespace {

// The arguments a method accepts: from Min (every default left out) to Max.
struct TArity {
  int Min;
  int Max;
  bool Accepts(int AGiven) const { return AGiven >= Min && AGiven <= Max; }
};

// Arity counts what the call still has to supply. The method's parameters, plus one for a host's
// separate receiver, minus the values already pushed. Example: script parameters (self, a, b) with
// b defaulted and the receiver pushed give Max = 3 + 0 - 1 = 2 and Min = 1.
TArity ArityOf(const TZorbelScriptMethod& AMethod, int APushed) {
  const int params = AMethod.Params()->EntityCount();
  const int max = params + (TakesSeparateReceiver(AMethod) ? 1 : 0) - APushed;
  return {max - static_cast<int>(AMethod.DefaultArguments().size()), max};
}

// How well an argument of kind AArgument fits a parameter of kind AParam: 0 not at all, 1 by
// conversion or because a kind is unknown, 2 exactly.
int Fit(TArgumentKind AArgument, TArgumentKind AParam) {
  // An unknown kind never rules out a candidate; it scores like a conversion.
  if (AArgument == TArgumentKind::Unknown || AParam == TArgumentKind::Unknown) return 1;
  if (AArgument == AParam) return 2;
  // nil is an exact fit for an object parameter.
  if (AArgument == TArgumentKind::Nil && AParam == TArgumentKind::Object) return 2;
  if (AArgument == TArgumentKind::Integer && AParam == TArgumentKind::Float) return 1;
  return 0;
}

// The sum of the arguments' fits to AMethod's parameters; 0 when one does not fit. The first
// AFilled parameters are filled by the receiver.
int Score(const TZorbelScriptMethod& AMethod, const std::vector<TArgumentKind>& AKinds,
          int AFilled) {
  // Starting at 1 keeps a candidate whose every argument fits, or falls outside its parameters,
  // above 0, which means rejected.
  int score = 1;
  for (std::size_t i = 0; i < AKinds.size(); ++i) {
    // Argument i lands on parameter i + AFilled. AFilled is -1 when nothing was pushed but the
    // host method takes a separate receiver, so that position is skipped.
    const int position = static_cast<int>(i) + AFilled;
    if (position < 0 || position >= AMethod.Params()->EntityCount()) continue;
    const auto* param = As<TZorbelScriptVariable>(AMethod.Params()->Entity(position));
    // A parameter entity that is not a variable is scored against the kind of a null type.
    const int fit = Fit(AKinds[i], ArgumentKindOfType(param != nullptr ? param->Type() : nullptr));
    if (fit == 0) return 0;
    score += fit;
  }
  return score;
}

// Comma-separated kind names for error messages; an empty list gives an empty string.
std::string KindList(const std::vector<TArgumentKind>& AKinds) {
  std::string text;
  for (const TArgumentKind kind : AKinds) {
    if (!text.empty()) text += ", ";
    text += ArgumentKindName(kind);
  }
  return text;
}

}  // namespace

// A child that is a list entity contributes its items in order, flattened one level; other
// children count as one argument each.
std::vector<TZorbelScriptEntity*> CodeGen::CallArguments(const TZorbelScriptReference& ACall) {
  std::vector<TZorbelScriptEntity*> arguments;
  for (const auto& child : ACall.Entities()) {
    if (const auto* list = As<TZorbelScriptListEntity>(child.get())) {
      for (const auto& item : list->Entities()) arguments.push_back(item.get());
    } else {
      arguments.push_back(child.get());
    }
  }
  return arguments;
}

// Only native methods take a separate receiver. A non-static one always does. A static one does
// unless its owner is a helper record (type info of a non-class kind) or a native array class.
bool CodeGen::TakesSeparateReceiver(const TZorbelScriptMethod& AMethod) {
  if (!AMethod.Flags().Contains(mfNative)) return false;
  if (!AMethod.Flags().Contains(mfStatic)) return true;
  const auto* owner = As<TZorbelScriptNativeClass>(AMethod.Owner());
  if (owner == nullptr) return true;
  const bool helperRecord =
      owner->TypeInfo() != nullptr && owner->TypeInfo()->Kind() != Rtl::tkClass;
  return !helperRecord && !Is<TZorbelScriptDelphiNativeArrayClass>(owner);
}

TZorbelScriptMethod& CodeGen::ChooseOverload(const TZorbelScriptReference& ACall,
                                             TZorbelScriptMethod& AMethod, int APushed) {
  // Counts only the explicit arguments; the pushed receiver is handled through APushed in ArityOf.
  const int given = static_cast<int>(CallArguments(ACall).size());
  if (AMethod.Overloads().empty()) {
    const TArity arity = ArityOf(AMethod, APushed);
    if (arity.Accepts(given)) return AMethod;
    if (arity.Min == arity.Max) {
      FailFmt(ACall, "\"%s\" takes %d argument(s), %d given", AMethod.Name(), arity.Max, given);
    }
    FailFmt(ACall, "\"%s\" takes %d to %d argument(s), %d given", AMethod.Name(), arity.Min,
            arity.Max, given);
  }
  // Arity filters the candidates first; a single survivor is returned without looking at argument
  // kinds.
  std::vector<TZorbelScriptMethod*> candidates{&AMethod};
  candidates.insert(candidates.end(), AMethod.Overloads().begin(), AMethod.Overloads().end());
  std::erase_if(candidates, [&](const TZorbelScriptMethod* ACandidate) {
    return !ArityOf(*ACandidate, APushed).Accepts(given);
  });
  if (candidates.empty())
    FailFmt(ACall, "no overload of \"%s\" takes %d argument(s)", AMethod.Name(), given);
  if (candidates.size() == 1) return *candidates.front();
  std::vector<TArgumentKind> kinds;
  for (const TZorbelScriptEntity* argument : CallArguments(ACall))
    kinds.push_back(ArgumentKindOf(*argument));
  TZorbelScriptMethod* best = nullptr;
  int bestScore = 0;
  bool tie = false;
  for (TZorbelScriptMethod* candidate : candidates) {
    // Parameters already filled: the pushed receiver, unless this candidate takes it separately.
    const int filled = APushed - (TakesSeparateReceiver(*candidate) ? 1 : 0);
    const int score = Score(*candidate, kinds, filled);
    // Only a strictly higher score clears an earlier tie. Scores 3, 3, 5 pick the third without
    // ambiguity; 5, 5 fail as ambiguous.
    if (score > bestScore) {
      best = candidate;
      bestScore = score;
      tie = false;
    } else if (score == bestScore && score > 0) {
      tie = true;
    }
  }
  // best stays null only when every candidate scored 0, meaning some argument fitted none.
  if (best == nullptr) {
    FailFmt(ACall, "no overload of \"%s\" takes arguments of kinds (%s)", AMethod.Name(),
            KindList(kinds));
  }
  if (tie) {
    FailFmt(ACall, "ambiguous call of overloaded \"%s\" with arguments of kinds (%s)",
            AMethod.Name(), KindList(kinds));
  }
  return *best;
}

}  // namespace Zorbel
