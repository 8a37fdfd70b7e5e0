#pragma once
// The error of every list (components, collections, string lists) for a position outside it.
#include <fmt/format.h>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {

[[noreturn]] inline void ListIndexError(int AIndex) {
  throw EListError(fmt::format("List index out of bounds ({})", AIndex));
}

}  // namespace Zorbel::Rtl
