#pragma once
// The one list of the byte codes. Everything else about them is derived from these two tables:
// the ZS_BC_... constants, their names, the operand decoding of the executor and the
// disassembler, the stack effects the compiler works with, the value kinds' texts, payloads and
// types. A code that is in neither table is unassigned.
//
// Opcodes: X(NAME, CODE, OPERANDS, POPS, PUSHES, RUNS, MEANING)
//   OPERANDS  what follows the opcode in the code stream (TZSOperandLayout)
//   POPS      slots the instruction takes from the value stack; Varies where the operand or the
//             callee decides
//   PUSHES    slots it leaves there
//   RUNS      true when the machine has a handler; a code without one stops its block with
//             "bytecode not supported"
//   MEANING   what it does; the stack notation r, l → v has the left operand l on top
//
// Value kinds: X(NAME, CODE, TEXT, TYPE, PAYLOAD, WIDTH, PUSH_REFUSAL, STORE_REFUSAL)
//   TEXT           the kind's name in messages ("Int32")
//   TYPE           the dynamic type a value of the kind is converted to (nullptr: none)
//   PAYLOAD        what follows the kind byte in an inline value (TZSInlinePayload), WIDTH bytes
//                  for a Fixed payload
//   PUSH_REFUSAL   why ZS_BC_PUSH refuses an inline value of the kind (nullptr: it pushes it)
//   STORE_REFUSAL  the word of "... not supported yet" when a stored constant cannot hold the
//                  kind (nullptr: it can)

// clang-format off
#define ZORBEL_OPCODES(X) \
  X(NONE,                  0, None,               0,      0,      false, "no handler") \
  X(DELIM,                 1, None,               0,      0,      true,  "no operation; closes a structured statement") \
  X(HALT,                  2, None,               0,      0,      true,  "stops the run") \
  X(RETURN,                3, None,               0,      0,      true,  "ends the current block") \
  X(JUMP,                  5, Target,             0,      0,      true,  "continues at the target") \
  X(JUMP_ON_ZERO,          6, Target,             1,      0,      true,  "c → ; continues at the target when c is zero or false") \
  X(JUMP_ON_NOTZERO,       7, Target,             1,      0,      true,  "c → ; continues at the target when c is neither zero nor false") \
  X(GET_STACKVALUE,        8, Index,              0,      1,      true,  "→ v ; pushes a copy of the frame slot") \
  X(SET_STACKVALUE,        9, Index,              1,      0,      true,  "v → ; stores v into the frame slot, cast to its variable's kind") \
  X(ADD,                  10, None,               2,      1,      true,  "r, l → l + r") \
  X(SUB,                  11, None,               2,      1,      true,  "r, l → l - r") \
  X(MUL,                  12, None,               2,      1,      true,  "r, l → l * r") \
  X(DIV,                  13, None,               2,      1,      true,  "r, l → l / r") \
  X(MOD,                  14, None,               2,      1,      true,  "r, l → l mod r") \
  X(POW,                  15, None,               2,      1,      true,  "r, l → l ^ r (always fails)") \
  X(LT,                   16, None,               2,      1,      true,  "r, l → l < r") \
  X(LEQ,                  17, None,               2,      1,      true,  "r, l → l <= r") \
  X(GT,                   18, None,               2,      1,      true,  "r, l → l > r") \
  X(GEQ,                  19, None,               2,      1,      true,  "r, l → l >= r") \
  X(EQ,                   20, None,               2,      1,      true,  "r, l → l = r") \
  X(NEQ,                  21, None,               2,      1,      true,  "r, l → l <> r") \
  X(NOT,                  22, None,               1,      1,      true,  "a → -a (unary minus)") \
  X(AND,                  23, None,               2,      1,      true,  "r, l → l and r (Boolean)") \
  X(OR,                   24, None,               2,      1,      true,  "r, l → l or r (Boolean)") \
  X(XOR,                  25, None,               2,      1,      true,  "r, l → l xor r (Boolean)") \
  X(BITAND,               26, None,               2,      1,      true,  "r, l → l and r (bits)") \
  X(BITOR,                27, None,               2,      1,      true,  "r, l → l or r (bits)") \
  X(BITXOR,               28, None,               2,      1,      true,  "r, l → l xor r (bits)") \
  X(SHL,                  29, None,               2,      1,      true,  "r, l → l shl r") \
  X(SHR,                  30, None,               2,      1,      true,  "r, l → l shr r") \
  X(INC,                  31, KindIndex,          0,      0,      true,  "frame slot := slot + 1 (kind 0 only)") \
  X(DEC,                  32, KindIndex,          0,      0,      true,  "frame slot := slot - 1 (kind 0 only)") \
  X(ADDRESSOF,            33, None,               2,      1,      true,  "obj, f → the method value of f bound to obj") \
  X(IN,                   34, None,               2,      1,      true,  "r, l → l in r") \
  X(AS,                   35, None,               2,      1,      true,  "r, l → l as r") \
  X(INTDIV,               36, None,               2,      1,      true,  "r, l → l div r (whole numbers, rounded toward zero)") \
  X(SETRANGE,             37, None,               2,      1,      true,  "hi, lo → the set of the ordinals lo .. hi") \
  X(COPY,                 40, Index,              0,      1,      true,  "→ v ; pushes a copy of the frame slot") \
  X(COPYTOP,              41, None,               1,      2,      true,  "v → v, v") \
  X(RANGECHECK,           42, None,               3,      1,      true,  "v, lo, hi → lo <= v <= hi") \
  X(TRY,                  43, None,               0,      0,      true,  "opens a protected block") \
  X(EXCEPT,               44, None,               0,      0,      true,  "no operation; marks an except part") \
  X(FINALLY,              45, None,               0,      0,      true,  "no operation; marks a finally part") \
  X(FOR_LOOP,             46, None,               0,      0,      true,  "no operation; opens a for loop") \
  X(WHILE_LOOP,           47, None,               0,      0,      true,  "no operation; opens a while loop") \
  X(REPEAT_LOOP,          48, None,               0,      0,      true,  "no operation; opens a repeat loop") \
  X(CASE,                 49, None,               0,      0,      true,  "no operation; opens a case statement") \
  X(GET_TYPE,             50, UnitType,           0,      1,      true,  "→ t ; pushes a type symbol") \
  X(GET_METHOD,           51, KindUnitTypeMember, 0,      1,      true,  "→ f ; pushes a function symbol") \
  X(GET_FIELD,            52, UnitTypeMember,     1,      1,      true,  "obj → v ; reads a field") \
  X(SET_FIELD,            53, UnitTypeMember,     2,      0,      true,  "v, obj → ; writes a field") \
  X(GET_CONST,            54, UnitTypeMember,     0,      1,      true,  "→ v ; pushes a constant") \
  X(GET_NATIVE_PROPERTY,  55, UnitTypeMember,     1,      1,      true,  "obj → v ; reads a native property") \
  X(SET_NATIVE_PROPERTY,  56, UnitTypeMember,     2,      0,      true,  "v, obj → ; writes a native property") \
  X(CALL,                 64, None,               Varies, Varies, true,  "args..., f → [result] ; calls f") \
  X(READ_ACC_ARR,         65, None,               2,      1,      true,  "i, a → a[i]") \
  X(WRITE_ACC_ARR,        66, None,               3,      0,      true,  "v, i, a → ; a[i] := v") \
  X(ISTYPE,               67, None,               0,      0,      true,  "always fails (not implemented)") \
  X(NEWSET,               68, Index,              Varies, 1,      true,  "v1 ... vn → the set of the n = count members") \
  X(FLIP,                 70, None,               2,      2,      true,  "a, b → b, a") \
  X(PUSH,                 71, InlineValue,        0,      1,      true,  "→ v ; pushes the inline value") \
  X(POP,                  72, None,               1,      0,      true,  "v → ; drops the top slot") \
  X(STACKPOS,             73, None,               0,      1,      true,  "→ n ; pushes the number of slots on the stack") \
  X(DEBUG,               128, None,               0,      0,      false, "no handler")

#define ZORBEL_VALUE_KINDS(X) \
  X(BOOL,         75, "Boolean",        &Rtl::TypeInfo_Boolean,   Fixed,   1,  nullptr,                                   nullptr) \
  X(ORD_1BYTE,    81, "Int8",           &Rtl::TypeInfo_ShortInt,  Fixed,   1,  nullptr,                                   nullptr) \
  X(ORD_U1BYTE,   82, "UInt8",          &Rtl::TypeInfo_Byte,      Fixed,   1,  nullptr,                                   nullptr) \
  X(ORD_2BYTE,    83, "Int16",          &Rtl::TypeInfo_SmallInt,  Fixed,   2,  nullptr,                                   nullptr) \
  X(ORD_U2BYTE,   84, "UInt16",         &Rtl::TypeInfo_Word,      Fixed,   2,  nullptr,                                   nullptr) \
  X(ORD_4BYTE,    85, "Int32",          &Rtl::TypeInfo_Integer,   Fixed,   4,  nullptr,                                   nullptr) \
  X(ORD_U4BYTE,   86, "UInt32",         &Rtl::TypeInfo_Cardinal,  Fixed,   4,  nullptr,                                   nullptr) \
  X(ORD_8BYTE,    87, "Int64",          &Rtl::TypeInfo_Int64,     Fixed,   8,  nullptr,                                   nullptr) \
  X(ORD_U8BYTE,   88, "UInt64",         &Rtl::TypeInfo_UInt64,    Fixed,   8,  nullptr,                                   nullptr) \
  X(FLT_4BYTE,    89, "Single",         &Rtl::TypeInfo_Single,    Fixed,   4,  nullptr,                                   nullptr) \
  X(FLT_8BYTE,    90, "Double",         &Rtl::TypeInfo_Double,    Fixed,   8,  nullptr,                                   nullptr) \
  X(STRING,       91, "String",         &Rtl::TypeInfo_String,    Text,    0,  nullptr,                                   nullptr) \
  X(ARRAY,        92, "Array",          Rtl::TypeInfo_ValueArray(), Unknown, 0, "array values not supported yet",         "array") \
  X(POINTER,      93, "Pointer",        &Rtl::TypeInfo_Pointer,   Fixed,   8,  nullptr,                                   "pointer") \
  X(OBJECT,       94, "Object",         Rtl::TypeInfo_TObject(),  Fixed,   8,  "object values not supported yet",         "object") \
  X(CLASS,        95, "ClassReference", Rtl::TypeInfo_TClass(),   Text,    0,  "class values not supported yet",          "class") \
  X(INTERFACE,    96, "Interface",      Rtl::TypeInfo_IInterface(), Fixed, 24, "interface values not supported yet",      "interface") \
  X(METHOD,       97, "Method",         Rtl::TypeInfo_TMethod(),  Fixed,   8,  "method pointer values not supported yet", nullptr) \
  X(STRUCT,       98, "Struct",         nullptr,                  Unknown, 0,  "struct values not supported yet",         nullptr) \
  X(ENUM,         99, "Enumeration",    &Rtl::TypeInfo_Int64,     Fixed,   8,  "enum values not supported yet",           nullptr) \
  X(SET,         100, "Set",            &Rtl::TypeInfo_Int64,     Fixed,   8,  "enum set values not supported yet",       nullptr) \
  X(VARIANT,     101, "Variant",        Rtl::TypeInfo_Variant(),  Variant, 24, nullptr,                                   nullptr) \
  X(NULL,        102, "Null",           &Rtl::TypeInfo_Pointer,   None,    0,  nullptr,                                   nullptr) \
  X(NOTSET,      103, "NotSet",         nullptr,                  None,    0,  nullptr,                                   nullptr) \
  X(UNDEFINED,   110, "Undefined",      nullptr,                  Unknown, 0,  "invalid value type",                      nullptr)
// clang-format on
