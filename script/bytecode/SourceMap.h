#pragma once
// Where in the source each instruction of a program comes from. The compiler records, beside
// every code block, the position of each instruction an entity wrote and the place of that
// entity in its unit; an error raised while the program runs is then reported at that place.
// The map lives beside the image, not in it (the image format is fixed): blocks are known by
// the GUID of their function, or of their unit for its initialization and finalization.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rtl/system/Guid.h"
#include "script/bytecode/SourcePlace.h"

namespace Zorbel {

enum class TZSBlockPart : uint8_t { Code, Init, Finalize };

// Identifies a code block within a program and its image.
struct TZSBlockKey {
  Rtl::TGUID Owner;  // the function's GUID, or the unit's for Init and Finalize
  TZSBlockPart Part = TZSBlockPart::Code;

  friend auto operator<=>(const TZSBlockKey&, const TZSBlockKey&) = default;
};

class TZSSourceMap {
 public:
  // The place of the instruction at APosition: the last place recorded at or before it.
  std::optional<TZSSourcePlace> Find(const TZSBlockKey& ABlock, uint32_t APosition) const;
  // Records that the code of ABlock from APosition on was written for APlace; positions of one
  // block are recorded in ascending order.
  void Add(const TZSBlockKey& ABlock, uint32_t APosition, TZSSourcePlace APlace);
  bool IsEmpty() const { return FBlocks.empty(); }

 private:
  struct TEntry {
    uint32_t Position;
    TZSSourcePlace Place;
  };
  std::map<TZSBlockKey, std::vector<TEntry>> FBlocks;
};

}  // namespace Zorbel
