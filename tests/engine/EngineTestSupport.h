#pragma once
// An engine whose script output is caught: one script item (named "output") records every line
// the scripts of the process write through the embedded dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rtl/streams/Streams.h"
#include "script/Zorbel.Script.h"

namespace Zorbel::Testing {

class TCapturingEngine {
 public:
  TCapturingEngine() : Output(*Engine.Scripts().Add()) {
    Output.SetDisplayName("output");
    Output.SetOnIOWriteLn(
        [this](Rtl::TObject*, const std::string& AValue) { Lines.push_back(AValue); });
  }

  // Loads, compiles and runs the text through the engine's own pipeline.
  void Run(std::string_view ASource, bool AKeepAlive = false) {
    Rtl::TStringStream stream(ASource);
    Engine.LoadFromStream(stream, "test.pas");
    Engine.Compile();
    Engine.Execute(AKeepAlive);
  }

  TZorbelScriptEngine Engine{nullptr};
  TZorbelScript& Output;
  std::vector<std::string> Lines;
};

// A program whose main block is the statements.
inline std::string Program(std::string_view AStatements, std::string_view AUses = {}) {
  std::string text = "program Test;\n";
  if (!AUses.empty()) text += "uses " + std::string(AUses) + ";\n";
  return text + "begin\n" + std::string(AStatements) + "\nend.";
}

}  // namespace Zorbel::Testing
