#pragma once
// The conditional symbols of a lexer. Look-ahead lexers start from the symbols of the lexer they
// continue, so the set is shared with them rather than copied: a lexer that did not create the
// set keeps its own changes apart, and sees later changes of the lexer it continues.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Zorbel {

class TDefineSet {
 public:
  TDefineSet() : FShared(std::make_shared<std::unordered_set<std::string>>()) {}

  // Symbols compare ignoring ASCII case.
  void Add(std::string_view ASymbol) { Set(ASymbol, true); }
  void Remove(std::string_view ASymbol) { Set(ASymbol, false); }
  bool Contains(std::string_view ASymbol) const;
  void Clear() { *this = TDefineSet(); }
  // Starts from the symbols of ASource without copying them.
  void ShareFrom(const TDefineSet& ASource);

 private:
  void Set(std::string_view ASymbol, bool ADefined);

  std::shared_ptr<std::unordered_set<std::string>> FShared;  // upper-case names
  bool FOwner = true;
  std::unordered_map<std::string, bool> FChanges;  // a sharer's own DEFINEs and UNDEFs
};

}  // namespace Zorbel
