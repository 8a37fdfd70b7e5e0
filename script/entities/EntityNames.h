#pragma once
// Entity names compare without regard to letter case: entities are keyed by the lower-cased form
// of their names. Only ASCII letters are folded, as in every other name comparison of the engine,
// so a lookup never depends on the locale.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zorbel {

std::string LowerCaseName(std::string_view AName);

// Hash of a key that also accepts string views, so that a lookup does not copy its key.
struct TNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view AKey) const noexcept {
    return std::hash<std::string_view>{}(AKey);
  }
};

// A map from lower-cased names to values that enumerates in the order the names were added, so
// that every walk over it (the units a unit links, the members of a type) is the same each time.
template <typename T>
class TNameMap {
 public:
  struct TEntry {
    std::string Key;  // the lower-cased name
    T Value;
  };

  // Adds AValue under the lower-cased AName; false, and nothing is added, when the name is taken.
  bool Add(std::string_view AName, T AValue) {
    std::string key = LowerCaseName(AName);
    if (FIndex.contains(key)) return false;
    FIndex.emplace(key, FEntries.size());
    FEntries.push_back(TEntry{std::move(key), std::move(AValue)});
    return true;
  }

  // The value stored under the lower-cased AName, or nullptr.
  const T* Find(std::string_view AName) const { return FindKey(LowerCaseName(AName)); }
  // As Find, for a key that is already lower-cased.
  const T* FindKey(std::string_view AKey) const {
    const auto found = FIndex.find(AKey);
    return found == FIndex.end() ? nullptr : &FEntries[found->second].Value;
  }

  std::size_t Count() const { return FEntries.size(); }
  bool IsEmpty() const { return FEntries.empty(); }
  auto begin() const { return FEntries.begin(); }
  auto end() const { return FEntries.end(); }

 private:
  std::vector<TEntry> FEntries;
  std::unordered_map<std::string, std::size_t, TNameHash, std::equal_to<>> FIndex;
};

}  // namespace Zorbel
