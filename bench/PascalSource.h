/*
 * Builds Pascal source text by appending numbered functions, one after another, to a fixed header
 * and class declaration until the text reaches a requested size. It then closes the text with a
 * main block. The lexer and grammar benchmarks use the result as input.
 */
#pragma once
// A large generated Pascal program for the front-end benchmarks: many routines in the usual
// mix of declarations, statements, expressions, strings, numbers and comments.
#include <cstddef>
#include <string>

namespace Zorbel::Bench {

inline std::string GeneratePascalProgram(std::size_t AMinimumBytes) {
  std::string source = "program Generated;\n\nuses SysUtils, Classes;\n\n";
  source +=
      "type\n"
      "  TPoint = class(TObject)\n"
      "  private\n"
      "    FX, FY: Integer;\n"
      "  public\n"
      "    constructor Create(AX, AY: Integer);\n"
      "    function Length: Double; virtual;\n"
      "    property X: Integer read FX write FX;\n"
      "  end;\n\n";
  // The size is checked before each routine is appended, so the text can pass AMinimumBytes by up
  // to one routine. A limit no larger than the header adds no routine at all.
  for (std::size_t n = 0; source.size() < AMinimumBytes; ++n) {
    // The counter makes each function name and its Count variable unique; for example, n = 7 gives
    // Compute7 and Count7.
    const std::string id = std::to_string(n);
    source += "{ Routine " + id +
              ": sums the multiples and reports them }\n"
              "function Compute" +
              id +
              "(const AValue: Integer; var AText: string): Double;\n"
              "var\n"
              "  i, Count" +
              id +
              ": Integer;\n"
              "  Ratio: Double;\n"
              "begin\n"
              "  // walk the values\n"
              "  Count" +
              id +
              " := 0;\n"
              "  for i := 1 to 100 do\n"
              "  begin\n"
              "    if (i mod 3 = 0) and (AValue <> i) then\n"
              "      Count" +
              id + " := Count" + id +
              " + i * 2 - $1F\n"
              "    else\n"
              "      AText := AText + 'item ''" +
              id +
              "'' ' + IntToStr(i) + #13#10;\n"
              "  end;\n"
              "  case AValue of\n"
              "    0..9: Ratio := Count" +
              id +
              " / 1.5e3;\n"
              "    10, 11: Ratio := -Count" +
              id +
              ";\n"
              "  else\n"
              "    Ratio := 0.25;\n"
              "  end;\n"
              "  while Ratio > 1000.0 do Ratio := Ratio / 2;\n"
              "  WriteLn('Result: ', Ratio:8:2);\n"
              "  Result := Ratio;\n"
              "end;\n\n";
  }
  source += "begin\n  WriteLn(Compute0(1, Text));\nend.\n";
  return source;
}

}  // namespace Zorbel::Bench
