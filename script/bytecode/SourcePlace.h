#pragma once
// A place in the source, apart from the source map that finds it, so that the errors hosts
// catch can carry one without the machinery behind it.
#include <cstdint>
#include <string>

namespace Zorbel {

// The unit (as its entity is named) and the position in its text.
struct TZSSourcePlace {
  std::string Unit;
  int32_t Line = 0;
  int32_t Column = 0;
};

}  // namespace Zorbel
