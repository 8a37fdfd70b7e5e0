/*
 * Builds two 256-entry lookup tables at compile time, one for opcodes and one for value kinds,
 * each indexed directly by the byte code. Rows come from expanding the X-macro lists
 * ZORBEL_OPCODES and ZORBEL_VALUE_KINDS. A code missing from a list keeps a default row whose Name
 * is empty, and the lookup functions use that emptiness to tell assigned codes from unassigned
 * ones. A static_assert stops the build if one code appears in both lists.
 */
#include "script/bytecode/ByteCodes.h"

#include <array>

namespace Zorbel {
namespace {

constexpr int8_t Varies = ZS_STACK_VARIES;

constexpr std::array<TZSOpcodeInfo, 256> BuildOpcodes() {
  using enum TZSOperandLayout;
  std::array<TZSOpcodeInfo, 256> table{};
// Each row becomes an assignment at index CODE. The name is stringized with the prefix, so a row
// named ADD gets "ZS_BC_ADD". If two rows share a code, the later one overwrites the earlier.
#define ZORBEL_OPCODE_ROW(NAME, CODE, OPERANDS, POPS, PUSHES, RUNS, MEANING) \
  table[CODE] = {"ZS_BC_" #NAME, OPERANDS, POPS, PUSHES, RUNS, MEANING};
  ZORBEL_OPCODES(ZORBEL_OPCODE_ROW)
#undef ZORBEL_OPCODE_ROW
  return table;
}

constexpr std::array<TZSValueKindInfo, 256> BuildValueKinds() {
  using enum TZSInlinePayload;
  std::array<TZSValueKindInfo, 256> table{};
// The TYPE column of a row is read but not stored in the table.
#define ZORBEL_VALUE_KIND_ROW(NAME, CODE, TEXT, TYPE, PAYLOAD, WIDTH, PUSH_REFUSAL, STORE_REFUSAL) \
  table[CODE] = {"ZS_BC_" #NAME, TEXT, PAYLOAD, WIDTH, PUSH_REFUSAL, STORE_REFUSAL};
  ZORBEL_VALUE_KINDS(ZORBEL_VALUE_KIND_ROW)
#undef ZORBEL_VALUE_KIND_ROW
  return table;
}

constexpr std::array<TZSOpcodeInfo, 256> Opcodes = BuildOpcodes();
constexpr std::array<TZSValueKindInfo, 256> ValueKinds = BuildValueKinds();

// Opcodes and value kinds share one numbering: no code may be both.
constexpr bool CodesAreDistinct() {
  for (std::size_t code = 0; code < 256; ++code) {
    // One code with names in both tables makes the function return false, and the static_assert
    // below then fails the build.
    if (!Opcodes[code].Name.empty() && !ValueKinds[code].Name.empty()) return false;
  }
  return true;
}
static_assert(CodesAreDistinct(), "a code is listed as opcode and as value kind");

}  // namespace

// TZSByteCode is uint8_t, so every argument indexes within the 256 rows.
const TZSOpcodeInfo& OpcodeInfo(TZSByteCode ACode) { return Opcodes[ACode]; }

const TZSValueKindInfo& ValueKindInfo(TZSByteCode ACode) { return ValueKinds[ACode]; }

// Because the static_assert keeps the codes distinct, at most one of the two tests below can
// match.
std::string_view ByteCodeName(TZSByteCode ACode) {
  if (!Opcodes[ACode].Name.empty()) return Opcodes[ACode].Name;
  if (!ValueKinds[ACode].Name.empty()) return ValueKinds[ACode].Name;
  return "?";
}

std::string_view ValueKindName(TZSByteCode ACode) {
  return IsValueKind(ACode) ? ValueKinds[ACode].Text : "Undefined";
}

}  // namespace Zorbel
