#pragma once
// The instruction handlers, added to an executor's table by group.
#include <array>

#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel {

using TZSHandlerTable = std::array<TZSHandler, ZS_BC_MAX_HANDLER + 1>;

// Constants and stack moves, increments, set construction.
void AddStackHandlers(TZSHandlerTable& ATable);
// Operators, comparisons, range and membership tests, `as`.
void AddOperatorHandlers(TZSHandlerTable& ATable);
// Jumps, halt, return, the markers of structured statements, protected blocks.
void AddFlowHandlers(TZSHandlerTable& ATable);
// Functions of the program and calls.
void AddCallHandlers(TZSHandlerTable& ATable);
// Types, constants, fields, indexed access, method addresses.
void AddMemberHandlers(TZSHandlerTable& ATable);
// Native properties of classes and records.
void AddPropertyHandlers(TZSHandlerTable& ATable);

// The table every executor starts with.
const TZSHandlerTable& StandardHandlers();

}  // namespace Zorbel
