#pragma once
// The compiler driver: turns the entity tree of a parser facade into a bytecode image. It makes
// the program record, asks the System unit and every unit of the facade to compile themselves
// (each entity writes its own records and instructions, see script/entities/codegen), and
// writes the image into its byte stream. It keeps a protocol (one line per declaration compiled)
// and the source map of the program (where each instruction comes from).
//
// Implemented in Compiler.cpp and ConstantEvaluation.cpp.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rtl/streams/Streams.h"
#include "script/bytecode/SourceMap.h"
#include "script/entities/CompilerBase.h"
#include "script/parser/Zorbel.Script.Parser.h"

namespace Zorbel {

class TZorbelScriptCompiler : public TZorbelScriptCompilerBase {
 public:
  // The file Execute saves the image to unless told otherwise.
  static constexpr const char* DefaultOutputFileName = "app.dcu";

  // AParser may be none for a compiler that only evaluates constant expressions.
  explicit TZorbelScriptCompiler(TZorbelScriptParser* AParser);
  ~TZorbelScriptCompiler() override;

  const IZorbelScriptParserSettings* Engine() const { return FEngine; }
  TZorbelScriptParser* Parser() const { return FParser; }
  const Rtl::TGUID& State() const override { return FState; }
  // The finished image, at position 0 after Execute.
  Rtl::TMemoryStream& ByteCode() { return FByteCode; }
  // The file the image was last saved to; empty while none was saved.
  const std::string& OutputFile() const { return FOutputFile; }
  // Where Execute saves the image ("app.dcu" by default); empty saves nothing.
  const std::string& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(std::string AValue) { FOutputFileName = std::move(AValue); }
  // The program of the last Execute, and where its instructions come from.
  PZSProgram Program() const { return FProgram.get(); }
  const TZSSourceMap& SourceMap() const { return FSourceMap; }

  // A new pass identity.
  virtual void Prepare();
  // Compiles the System unit and every unit of the facade into a new program, writes the image
  // into ByteCode and saves it to OutputFileName.
  virtual void Execute();

  // "\"%s\" [%d, %d] %s - %s": the unit, line, column, signature and message.
  void AddToProtocol(const std::string& ASig, const std::string& AMessage,
                     const std::string& ASourceFile, TTokenPoint ACodePos) override;
  std::string GetProtocol() const;
  Rtl::TValue EvaluateConstant(TZorbelScriptEntity& AExpression) override;
  void MarkSource(int64_t APosition, const TZorbelScriptEntity& AEntity) override;

 private:
  TZorbelScriptParser* FParser;
  const IZorbelScriptParserSettings* FEngine;
  Rtl::TGUID FState;
  std::unique_ptr<TZSProgram> FProgram;
  Rtl::TMemoryStream FByteCode;
  mutable std::recursive_mutex FProtocolLock;
  std::vector<std::string> FProtocol;
  std::string FOutputFileName = DefaultOutputFileName;
  std::string FOutputFile;
  TZSSourceMap FSourceMap;
};

}  // namespace Zorbel
