/*
 * Each code block owns a fresh memory stream from construction, and Bytes exposes that stream's
 * contents as a read-only span without copying.
 */
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

TZSCode::TZSCode() { Block.Buffer = std::make_unique<Rtl::TMemoryStream>(); }

std::span<const uint8_t> TZSCode::Bytes() const {
  if (!Block.Buffer) return {};
  return {Block.Buffer->Memory(), static_cast<std::size_t>(Block.Buffer->Size())};
}

}  // namespace Zorbel
