#pragma once
// Readable listings of bytecode: a program's units and symbols with their kinds, names, indexes
// and types, members indented under their type, and every code block as one instruction per line
// with its byte position, opcode name and decoded operands.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

std::string DisassembleProgram(const TZSProgram& AProgram);

// The instructions of one block, each line starting with AIndent. With a program, the unit,
// type and member operands are named.
std::string DisassembleCode(std::span<const uint8_t> ACode, std::string_view AIndent = "",
                            const TZSProgram* AProgram = nullptr);

}  // namespace Zorbel
