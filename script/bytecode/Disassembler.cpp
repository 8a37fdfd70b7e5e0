/*
 * Turns bytecode into indented text. DisassembleCode walks one block, decoding one instruction at
 * a time with DecodeInstruction, then writes its position, its opcode name padded to a column and
 * its operand text, and advances by the decoded length. OperandText formats operands by layout
 * and, when given a program, resolves unit, type and member indexes to names through
 * UnitSymbolName and TypeMemberName. TListing walks a program from units to symbols to members,
 * appending lines to one buffer at two spaces per depth. It hands each initialization,
 * finalization and function block to DisassembleCode together with the program, so operands in
 * full listings are named.
 */
#include "script/bytecode/Disassembler.h"

#include <fmt/format.h>

#include "script/bytecode/FlagTexts.h"
#include "script/bytecode/Instructions.h"

namespace Zorbel {
namespace {

// Column width that opcode names are padded to when operands follow.
constexpr int OpcodeWidth = 26;

// ---- Texts of values, flags and types -----------------------------------------------------------

// Text in Pascal quotes: quotes doubled, control characters as #n.
std::string Quoted(std::string_view AText) {
  std::string result = "'";
  for (const char c : AText) {
    if (c == '\'') {
      result += "''";
    } else if (static_cast<unsigned char>(c) < ' ') {
      // Closes the quote, writes the character code and reopens the quote, so "a\tb" becomes
      // 'a'#9'b' and "it's" becomes 'it''s'.
      result += fmt::format("'#{}'", static_cast<int>(c));
    } else {
      result += c;
    }
  }
  return result + "'";
}

std::string ValueText(TZSByteCode AKind, const Rtl::TValue& AValue) {
  std::string text(ValueKindName(AKind));
  // A value that carries no type info is shown by its kind name alone.
  if (AValue.TypeInfo() == nullptr) return text;
  return text + " " + (AValue.IsText() ? Quoted(AValue.AsString()) : AValue.ToString());
}

// "Name: Type (Kind)" of a variable.
std::string VariableText(const TZSVar& AVar) {
  std::string text = fmt::format("{}: {}", AVar.GetNameStr(), AVar._Type.GetNameStr());
  // The kind in parentheses is left out when TypeKind is 0.
  if (AVar.TypeKind != 0) text += fmt::format(" ({})", ValueKindName(AVar.TypeKind));
  return text;
}

// ---- Operands named through the program ---------------------------------------------------------

template <typename TList>
std::string MemberName(const TList& AList, int64_t AIndex) {
  // A negative index or one past the end gives "?" instead of reading outside the list.
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= AList.size()) return "?";
  return AList[static_cast<std::size_t>(AIndex)]->GetNameStr();
}

// The name of a field, property or method of the type at unit AUnit, symbol AType.
std::string TypeMemberName(const TZSProgram& AProgram, int32_t AUnit, int32_t AType,
                           int32_t AMember, TZSByteCode AOpcode) {
  // A missing unit or a missing symbol makes the whole name "?". A type of another kind still
  // prints as "Name.?".
  const PZSUnit unit = AProgram.UnitAt(AUnit);
  const PZSSymbolID type = unit != nullptr ? unit->SymbolAt(AType) : nullptr;
  if (type == nullptr) return "?";
  // GET_FIELD and SET_FIELD select fields, and GET_METHOD selects methods. Every other opcode
  // selects properties, including field opcodes on an interface, which has no field list.
  const bool field = AOpcode == ZS_BC_GET_FIELD || AOpcode == ZS_BC_SET_FIELD;
  const bool method = AOpcode == ZS_BC_GET_METHOD;
  std::string member = "?";
  switch (type->Kind()) {
    case zsClass: {
      const auto& cls = static_cast<const TZSClass&>(*type);
      member = field    ? MemberName(cls.Fields, AMember)
               : method ? MemberName(cls.Methods, AMember)
                        : MemberName(cls.Properties, AMember);
      break;
    }
    case zsStruct: {
      const auto& record = static_cast<const TZSStruct&>(*type);
      member = field    ? MemberName(record.Fields, AMember)
               : method ? MemberName(record.Methods, AMember)
                        : MemberName(record.Properties, AMember);
      break;
    }
    case zsIntf: {
      const auto& intf = static_cast<const TZSInterface&>(*type);
      member = method ? MemberName(intf.Methods, AMember) : MemberName(intf.Properties, AMember);
      break;
    }
    default:
      break;
  }
  return type->GetNameStr() + "." + member;
}

std::string UnitSymbolName(const TZSProgram& AProgram, int32_t AUnit, int32_t ASymbol) {
  const PZSUnit unit = AProgram.UnitAt(AUnit);
  const PZSSymbolID symbol = unit != nullptr ? unit->SymbolAt(ASymbol) : nullptr;
  return symbol != nullptr ? symbol->GetNameStr() : "?";
}

std::string OperandText(const TZSDecodedInstruction& AInstr, std::size_t ASize,
                        const TZSProgram* AProgram) {
  using enum TZSOperandLayout;
  // Appends a resolved name to the numeric operands as two blanks and parentheses.
  const auto named = [](const std::string& AName) { return "  (" + AName + ")"; };
  switch (AInstr.Layout) {
    case None:
      return {};
    case Target:
      // A target equal to the block size or beyond it is marked as the end, so a 40-byte block
      // shows target 40 as "-> 0040 (end of the block)".
      if (AInstr.Target < 0) return fmt::format("-> {} (outside of the block)", AInstr.Target);
      if (AInstr.Target >= static_cast<int64_t>(ASize)) {
        return fmt::format("-> {:04} (end of the block)", AInstr.Target);
      }
      return fmt::format("-> {:04}", AInstr.Target);
    case Index:
      // NEWSET reuses the Index layout for an element count instead of a frame slot.
      return fmt::format("{} {}", AInstr.Opcode == ZS_BC_NEWSET ? "count" : "slot", AInstr.A);
    case KindIndex:
      return fmt::format("kind {}, slot {}", AInstr.Kind, AInstr.A);
    case UnitType:
      return fmt::format("unit {}, type {}", AInstr.A, AInstr.B) +
             (AProgram != nullptr ? named(UnitSymbolName(*AProgram, AInstr.A, AInstr.B)) : "");
    case KindUnitTypeMember: {
      constexpr std::string_view kinds[] = {"routine", "class method", "struct method",
                                            "interface method"};
      // The bound check keeps an out-of-range kind byte from indexing past the four names.
      const std::string_view kind = AInstr.Kind < 4 ? kinds[AInstr.Kind] : "kind ?";
      std::string text = fmt::format("{} {}, unit {}, type {}, method {}", kind, AInstr.Kind,
                                     AInstr.A, AInstr.B, AInstr.C);
      if (AProgram != nullptr) {
        // Kind 0, a routine, is named as a unit-level symbol taken from the method operand C, and
        // the type operand B is ignored. The other kinds resolve C as a method of type B.
        text += named(AInstr.Kind == 0
                          ? UnitSymbolName(*AProgram, AInstr.A, AInstr.C)
                          : TypeMemberName(*AProgram, AInstr.A, AInstr.B, AInstr.C, AInstr.Opcode));
      }
      return text;
    }
    case UnitTypeMember: {
      std::string text = fmt::format("unit {}, type {}, member {}", AInstr.A, AInstr.B, AInstr.C);
      if (AProgram != nullptr) {
        // GET_CONST with a negative type index refers to a unit-level constant, named by symbol C
        // of the unit.
        text += named(AInstr.Opcode == ZS_BC_GET_CONST && AInstr.B < 0
                          ? UnitSymbolName(*AProgram, AInstr.A, AInstr.C)
                          : TypeMemberName(*AProgram, AInstr.A, AInstr.B, AInstr.C, AInstr.Opcode));
      }
      return text;
    }
    case InlineValue: {
      std::string text = ValueText(AInstr.ValueKind, AInstr.Value);
      // A refused inline value still shows its decoded kind and value, followed by the reason.
      if (AInstr.Refused) text += " (refused: " + AInstr.Error + ")";
      return text;
    }
  }
  // Reached only for a Layout value outside the enumeration.
  return {};
}

// ---- Program listing ----------------------------------------------------------------------------

class TListing {
 public:
  // Holds a reference, so the program must outlive the listing.
  explicit TListing(const TZSProgram& AProgram) : FProgram(AProgram) {}

  // Call once per listing, because the accumulated FText is moved out into the result.
  std::string Program() {
    Line(0, fmt::format("program  magic {:08X}  version {:08X}  units {}", FProgram.Magic,
                        FProgram.Version, FProgram.UnitCount()));
    for (const auto& unit : FProgram.Units) Unit(*unit);
    return std::move(FText);
  }

 private:
  // Indents by two spaces per depth level before the text.
  void Line(int ADepth, std::string_view AText) {
    FText.append(static_cast<std::size_t>(ADepth) * 2, ' ');
    FText.append(AText);
    FText += '\n';
  }

  void Unit(const TZSUnit& AUnit) {
    // A blank line separates each unit from what precedes it.
    FText += '\n';
    Line(0, fmt::format("unit {} {}  {}", AUnit.Index, AUnit.GetNameStr(),
                        Rtl::GUIDToString(AUnit.Symbol.ID)));
    Line(1, fmt::format("symbols {}", AUnit.SymbolCount()));
    for (const auto& symbol : AUnit.Symbols) Symbol(2, *symbol);
    Code(1, "initialization", AUnit.Init.get());
    Code(1, "finalization", AUnit.Finalize.get());
  }

  void Code(int ADepth, std::string_view ATitle, const TZSCode* ACode) {
    // A missing code object and an empty buffer both list as "empty".
    const auto bytes = ACode != nullptr ? ACode->Bytes() : std::span<const uint8_t>();
    if (bytes.empty()) {
      Line(ADepth, fmt::format("{} empty", ATitle));
      return;
    }
    Line(ADepth, fmt::format("{} {} bytes", ATitle, bytes.size()));
    // Instructions are indented one level deeper than their title line, and the program is passed
    // so operands get names.
    FText += DisassembleCode(bytes, std::string(static_cast<std::size_t>(ADepth + 1) * 2, ' '),
                             &FProgram);
  }

  void Symbol(int ADepth, const TZSSymbolID& ASymbol) {
    switch (ASymbol.Kind()) {
      case zsVar:
        return Variable(ADepth, "var", static_cast<const TZSVar&>(ASymbol));
      case zsFunc:
        return Function(ADepth, static_cast<const TZSFunc&>(ASymbol));
      case zsEnum:
        return Enumeration(ADepth, static_cast<const TZSEnum&>(ASymbol));
      case zsSet: {
        const auto& set = static_cast<const TZSSet&>(ASymbol);
        Line(ADepth, TypeHead(set, "set") + "  of " + set.EnumType.GetNameStr());
        return;
      }
      case zsIntf:
        return Interface(ADepth, static_cast<const TZSInterface&>(ASymbol));
      case zsStruct:
        return Struct(ADepth, static_cast<const TZSStruct&>(ASymbol));
      case zsClass:
        return Class(ADepth, static_cast<const TZSClass&>(ASymbol));
      default:
        // Symbol kinds without their own layout get a single line with index, kind name and name.
        Line(ADepth, fmt::format("[{}] {} {}", ASymbol.Index, SymbolKindName(ASymbol.Kind()),
                                 ASymbol.GetNameStr()));
        return;
    }
  }

  void Variable(int ADepth, std::string_view AWhat, const TZSVar& AVar) {
    std::string text = fmt::format("[{}] {} {}", AVar.Index, AWhat, VariableText(AVar));
    if (const std::string flags = VariableFlagsText(AVar.Flags); !flags.empty()) {
      text += "  flags " + flags;
    }
    // Property accessors are shown with Kind 0 as a field and any other Kind as a method, each
    // with its index.
    if (AVar.Flags.Contains(vfProperty)) {
      const auto access = [](const TZSAccessor& AAccess) {
        return fmt::format("{} {}", AAccess.Kind == 0 ? "field" : "method", AAccess.Index);
      };
      text += "  read " + access(AVar.ReadAccess) + "  write " + access(AVar.WriteAccess);
    }
    // An initial value is shown only when one exists and its kind is not ZS_BC_NOTSET.
    if (AVar.Value && AVar.Value->_Type != ZS_BC_NOTSET) {
      text += "  = " + ValueText(AVar.Value->_Type, AVar.Value->Data);
    }
    Line(ADepth, text);
  }

  void Function(int ADepth, const TZSFunc& AFunc) {
    std::string text = fmt::format("[{}] func {}", AFunc.Index, AFunc.GetNameStr());
    if (AFunc.HasResult()) text += ": " + AFunc.Return().GetNameStr();
    if (const std::string flags = MethodFlagsText(AFunc.Flags); !flags.empty()) {
      text += "  flags " + flags;
    }
    if (const std::string directives = MethodDirectivesText(AFunc.Directives);
        !directives.empty()) {
      text += "  directives " + directives;
    }
    text += fmt::format("  {}", VisibilityName(AFunc.Visibility));
    Line(ADepth, text);
    // Parameters, locals and the code block sit two levels below the function line, so they stand
    // out from sibling members at ADepth.
    for (const auto& param : AFunc.Params) Variable(ADepth + 2, "param", *param);
    for (const auto& local : AFunc.Locals) Variable(ADepth + 2, "local", *local);
    Code(ADepth + 2, "code", AFunc.Code.get());
  }

  static std::string TypeHead(const TZSType& AType, std::string_view AWhat) {
    std::string text = fmt::format("[{}] {} {}", AType.Index, AWhat, AType.GetNameStr());
    // The signature is appended only when GetSigStr returns text.
    if (const std::string signature = AType.GetSigStr(); !signature.empty()) {
      text += "  signature " + signature;
    }
    if (AType.IsNative) text += "  native";
    return text;
  }

  void Enumeration(int ADepth, const TZSEnum& AEnum) {
    Line(ADepth, TypeHead(AEnum, "enum"));
    for (const TZSEnumValue& value : AEnum.Values) {
      Line(ADepth + 2, fmt::format("{} = {}", ZSNameStr(value.Name), value.Value));
    }
  }

  void Interfaces(int ADepth, const std::vector<TZSSymbolID>& AInterfaces) {
    for (const TZSSymbolID& entry : AInterfaces) {
      Line(ADepth, "implements " + entry.GetNameStr() + "  " + Rtl::GUIDToString(entry.Symbol.ID));
    }
  }

  template <typename TType>
  void Members(int ADepth, const TType& AType) {
    // Interfaces have no Fields member, so the field loop is removed at compile time for them.
    if constexpr (!std::is_same_v<TType, TZSInterface>) {
      for (const auto& field : AType.Fields) Variable(ADepth, "field", *field);
    }
    for (const auto& property : AType.Properties) Variable(ADepth, "property", *property);
    for (const auto& method : AType.Methods) Function(ADepth, *method);
  }

  void Interface(int ADepth, const TZSInterface& AIntf) {
    Line(ADepth, TypeHead(AIntf, "interface") + "  ancestor " + AIntf.Ancestor.GetNameStr() + "  " +
                     Rtl::GUIDToString(AIntf.GUID));
    Interfaces(ADepth + 2, AIntf.Interfaces);
    Members(ADepth + 2, AIntf);
  }

  void Struct(int ADepth, const TZSStruct& AStruct) {
    Line(ADepth, TypeHead(AStruct, "struct"));
    Members(ADepth + 2, AStruct);
  }

  void Class(int ADepth, const TZSClass& AClass) {
    Line(ADepth, TypeHead(AClass, "class") + "  ancestor " + AClass.Ancestor.GetNameStr());
    Interfaces(ADepth + 2, AClass.Interfaces);
    Members(ADepth + 2, AClass);
  }

  const TZSProgram& FProgram;
  std::string FText;
};

}  // namespace

// The decoded length drives the loop, and the walk ends at the block's end or at the first
// instruction whose length is unknown.
std::string DisassembleCode(std::span<const uint8_t> ACode, std::string_view AIndent,
                            const TZSProgram* AProgram) {
  std::string text;
  for (std::size_t position = 0; position < ACode.size();) {
    const TZSDecodedInstruction instr = DecodeInstruction(ACode, static_cast<uint32_t>(position));
    std::string operands = OperandText(instr, ACode.size(), AProgram);
    // A decode error replaces the operand text. For refused values the reason is already part of
    // the operand text, so it is not replaced.
    if (!instr.Error.empty() && !instr.Refused) operands = "<" + instr.Error + ">";
    // An unassigned code is shown as "? (n)" with its numeric value.
    const std::string name = ByteCodeName(instr.Opcode) == "?"
                                 ? fmt::format("? ({})", instr.Opcode)
                                 : std::string(ByteCodeName(instr.Opcode));
    // Position is zero-padded to four digits, for example "0012  ADD". With no operands the width
    // is 0, so the name gets no trailing padding.
    text += fmt::format("{}{:04}  {:<{}}{}", AIndent, position, name,
                        operands.empty() ? 0 : OpcodeWidth, operands);
    text += '\n';
    // A zero length cannot advance the position, and continuing would repeat the same instruction
    // forever, so the listing ends here. A refused value's reason is repeated on its own line
    // first.
    if (instr.Length == 0) {
      if (instr.Refused) text += fmt::format("{}      <{}>\n", AIndent, instr.Error);
      text += fmt::format(
          "{}      (the listing stops: the length of this instruction is unknown)\n", AIndent);
      break;
    }
    position += instr.Length;
  }
  return text;
}

// A temporary TListing builds and returns the whole text in one call.
std::string DisassembleProgram(const TZSProgram& AProgram) { return TListing(AProgram).Program(); }

}  // namespace Zorbel
