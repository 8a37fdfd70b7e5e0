#pragma once
// Map from qualified name to node that enumerates in insertion order, so attributes are written
// in the order they were added or read. Small maps are searched directly; a hash index is built
// once a map grows, so an element with very many attributes stays linear to fill.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zorbel::Xml {

// P is the stored pointer: std::unique_ptr<T> for an owning map, T* for an index.
template <class P>
class TQv_XmlNodeMap {
 public:
  using Entry = std::pair<std::string, P>;
  using Node = std::remove_pointer_t<decltype(&*std::declval<P&>())>;

  auto begin() const { return fEntries.begin(); }
  auto end() const { return fEntries.end(); }
  std::size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }

  Node* find(std::string_view pKey) const {
    const std::size_t at = indexOf(pKey);
    return at == npos ? nullptr : &*fEntries[at].second;
  }

  // Stores pNode under pKey; an entry of the same key is replaced in place and handed back.
  P put(std::string pKey, P pNode) {
    const std::size_t at = indexOf(pKey);
    if (at != npos) return std::exchange(fEntries[at].second, std::move(pNode));
    fEntries.emplace_back(std::move(pKey), std::move(pNode));
    if (!fIndex.empty()) {
      fIndex.emplace(fEntries.back().first, fEntries.size() - 1);
    } else if (fEntries.size() > kDirectSearchLimit) {
      rebuildIndex();
    }
    return P();
  }

  // Takes the entry under pKey out of the map and hands its node back (none when missing).
  P take(std::string_view pKey) {
    const std::size_t at = indexOf(pKey);
    if (at == npos) return P();
    P node = std::move(fEntries[at].second);
    fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(at));
    if (!fIndex.empty()) rebuildIndex();
    return node;
  }

  // Empties the map, handing all nodes back in order.
  std::vector<Entry> takeAll() {
    fIndex.clear();
    return std::exchange(fEntries, {});
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  static constexpr std::size_t kDirectSearchLimit = 8;

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view pKey) const {
      return std::hash<std::string_view>()(pKey);
    }
  };

  std::size_t indexOf(std::string_view pKey) const {
    if (!fIndex.empty()) {
      const auto found = fIndex.find(pKey);
      return found == fIndex.end() ? npos : found->second;
    }
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
      if (fEntries[i].first == pKey) return i;
    }
    return npos;
  }

  void rebuildIndex() {
    fIndex.clear();
    if (fEntries.size() <= kDirectSearchLimit) return;
    for (std::size_t i = 0; i < fEntries.size(); ++i) fIndex.emplace(fEntries[i].first, i);
  }

  std::vector<Entry> fEntries;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> fIndex;
};

}  // namespace Zorbel::Xml
