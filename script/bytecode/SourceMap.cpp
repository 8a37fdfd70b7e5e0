/*
 * Keeps, for each code block, a list of instruction positions with their source places in
 * ascending order; Add appends to the list and Find searches it by binary search.
 */
#include "script/bytecode/SourceMap.h"

#include <algorithm>

namespace Zorbel {

std::optional<TZSSourcePlace> TZSSourceMap::Find(const TZSBlockKey& ABlock,
                                                 uint32_t APosition) const {
  const auto block = FBlocks.find(ABlock);
  if (block == FBlocks.end()) return std::nullopt;
  const std::vector<TEntry>& entries = block->second;
  // With entries at 0 and 10, position 7 stops at 10, and the place recorded at 0 is returned.
  const auto after =
      std::upper_bound(entries.begin(), entries.end(), APosition,
                       [](uint32_t APos, const TEntry& AEntry) { return APos < AEntry.Position; });
  if (after == entries.begin()) return std::nullopt;
  return std::prev(after)->Place;
}

void TZSSourceMap::Add(const TZSBlockKey& ABlock, uint32_t APosition, TZSSourcePlace APlace) {
  // A block seen for the first time gets an empty list here.
  std::vector<TEntry>& entries = FBlocks[ABlock];
  // A later entity at the same position names the instruction more closely.
  if (!entries.empty() && entries.back().Position == APosition) {
    entries.back().Place = std::move(APlace);
  } else {
    entries.push_back({APosition, std::move(APlace)});
  }
}

}  // namespace Zorbel
