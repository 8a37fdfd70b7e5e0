/*
 * The constructor registers the host types in this host's settings and swaps the process-wide IO
 * handler for a constant one that appends to a single static string. Run rebuilds parser, compiler
 * and executor over those settings for each source and returns that string. The destructor drops
 * the executor before it restores the handler saved at construction. The output string is shared
 * by every host, so each Run first clears what an earlier run collected.
 */
#include "tests/host/ScriptHost.h"

#include "rtl/streams/Streams.h"
#include "rtl/values/TypeRegistry.h"
#include "tests/host/HostTypes.h"

namespace Zorbel::Testing {
namespace {

// WriteLn adds one line to the output.
class TCollectingIO : public TZorbelScriptIOHandler {
 public:
  // Writes to the static output rather than a member, because one constant handler serves every
  // host.
  void Write(const std::string& AValue) const override { TScriptHost::Output() += AValue; }
  void WriteLn(const std::string& AValue) const override { TScriptHost::Output() += AValue + "\n"; }
};

const TCollectingIO CollectingIO;

}  // namespace

std::string& TScriptHost::Output() {
  static std::string output;
  return output;
}

TScriptHost::TScriptHost() : FSavedIO(CurrentIOHandlerClass()) {
  RegisterHostTypes(FSettings);
  SetCurrentIOHandlerClass(&CollectingIO);
}

TScriptHost::~TScriptHost() {
  // The executor goes first: it releases the objects the scripts made.
  FExecutor.reset();
  // Each host restores the handler current when it was made, so hosts must be destroyed in reverse
  // order of creation for the first saved handler to end up current again.
  SetCurrentIOHandlerClass(FSavedIO);
}

std::string TScriptHost::MainProgram(std::string_view ADeclarations, std::string_view AVariables,
                                     std::string_view AStatements) {
  std::string text = "program P; uses Host;\n";
  text += ADeclarations;
  text += "procedure Main;\n";
  // With AVariables empty no var line is written; with "s: TSpan;" the line is "var s: TSpan;".
  if (!AVariables.empty()) text += "var " + std::string(AVariables) + "\n";
  text += "begin\n" + std::string(AStatements) + "\nend;\nbegin Main; end.";
  return text;
}

std::string TScriptHost::Run(std::string_view ASource, bool AKeepAlive) {
  Output().clear();
  // The executor is built from the compiler and the compiler from the parser, so they are dropped
  // in that order before the parser is replaced.
  FExecutor.reset();
  FCompiler.reset();
  FParser = std::make_unique<TZorbelScriptParserDelphi>(&FSettings);
  Rtl::TStringStream stream{std::string(ASource)};
  FParser->LoadUnitFromStream(stream, "test.pas");
  FCompiler = std::make_unique<TZorbelScriptCompiler>(FParser.get());
  FCompiler->SetOutputFileName({});
  FCompiler->Execute();
  FExecutor = std::make_unique<TZorbelScriptExecutor>(FCompiler.get());
  FExecutor->Run(FCompiler->ByteCode(), AKeepAlive);
  return Output();
}

std::string TScriptHost::Error(std::string_view ASource) {
  try {
    Run(ASource);
  } catch (const Rtl::Exception& error) {
    return error.Message();
  }
  return "no error";
}

}  // namespace Zorbel::Testing
