/*
 * Raises the value stack's errors out of line: a list error on underflow, and an abort naming the
 * bad position and the stack size.
 */
#include "script/executor/ValueStack.h"

#include <fmt/format.h>

#include "rtl/system/Exceptions.h"

namespace Zorbel {

void TZSValueStack::Underflow() { throw Rtl::EListError("Unbalanced stack or queue operation"); }

void TZSValueStack::InvalidAddress(int64_t APosition, std::size_t ACount) {
  throw Rtl::EAbort(fmt::format("invalid stack address: {} / {}", APosition, ACount));
}

}  // namespace Zorbel
