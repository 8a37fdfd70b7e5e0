#pragma once
// Checks of an image before it runs in another process than the one that compiled it.
#include <optional>
#include <string>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// The first inline value that holds an address of the compiling process (a non-nil object,
// pointer, method pointer or interface), described as "<kind> value in <block> at position
// <n>"; nullopt when the image holds none.
std::optional<std::string> FindProcessAddress(const TZSProgram& AProgram);

}  // namespace Zorbel
