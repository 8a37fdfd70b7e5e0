#pragma once
// Checks of an image before it runs in another process than the one that compiled it.
#include <optional>
#include <string>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// Why the image cannot run in another process, as the message of the refusal; nullopt when it
// can. Every code block is walked as the machine reaches it (ReachableCode.h), and the first
// fault found refuses the image:
//  - a jump that leads among the bytes of another instruction: "invalid jump target <t> at
//    position <p> in <block> - inside the instruction at position <n>";
//  - an inline value that holds an address of the compiling process (a non-nil object, pointer,
//    method pointer or interface): "the image holds an address of the process that compiled it
//    (<kind> value in <block> at position <n>) and cannot run in another process".
std::optional<std::string> ForeignRunRefusal(const TZSProgram& AProgram);

}  // namespace Zorbel
