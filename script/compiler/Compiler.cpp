// The compiler driver: a pass over every unit of the facade, the image, the protocol and the
// source map.
#include "rtl/text/Format.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel {

TZorbelScriptCompiler::TZorbelScriptCompiler(TZorbelScriptParser* AParser)
    : FParser(AParser), FEngine(AParser != nullptr ? AParser->Engine() : nullptr) {}

TZorbelScriptCompiler::~TZorbelScriptCompiler() = default;

void TZorbelScriptCompiler::Prepare() { FState = Rtl::NewGuid(); }

void TZorbelScriptCompiler::Execute() {
  Prepare();
  FProgram.reset();
  FByteCode.SetSize(0);
  FSourceMap = {};
  FOutputFile.clear();
  FProgram = std::make_unique<TZSProgram>(Rtl::TGUID{}, "");
  MutableContext() = {};
  MutableContext().Program = FProgram.get();
  if (FParser != nullptr) {
    FParser->SystemUnit()->Compile(*this, nullptr);
    // Units compile the units they use first; the pass rule compiles each one once.
    std::vector<TZorbelScriptCustomUnitEntity*> units;
    for (const auto& entry : FParser->UnitEntities()) units.push_back(entry.Value.get());
    for (TZorbelScriptCustomUnitEntity* unit : units) unit->Compile(*this, nullptr);
  }
  FProgram->Write(FByteCode);
  FByteCode.SetPosition(0);
  if (!FOutputFileName.empty()) {
    FOutputFile = FOutputFileName;
    FByteCode.SaveToFile(FOutputFile);
    FByteCode.SetPosition(0);
  }
}

void TZorbelScriptCompiler::AddToProtocol(const std::string& ASig, const std::string& AMessage,
                                          const std::string& ASourceFile, TTokenPoint ACodePos) {
  std::string line =
      Rtl::Format("\"%s\" [%d, %d] %s - %s", ASourceFile, ACodePos.Y, ACodePos.X, ASig, AMessage);
  const std::lock_guard lock(FProtocolLock);
  FProtocol.push_back(std::move(line));
}

std::string TZorbelScriptCompiler::GetProtocol() const {
  const std::lock_guard lock(FProtocolLock);
  std::string text;
  for (const std::string& line : FProtocol) text += line + "\r\n";
  return text;
}

void TZorbelScriptCompiler::MarkSource(int64_t APosition, const TZorbelScriptEntity& AEntity) {
  // Keyed by the block being written, not by CurrentFunc: while the arguments of a call are
  // compiled, CurrentFunc is the routine called.
  const std::optional<TZSBlockKey>& block = Context().CurrentBlockKey;
  if (!block) return;
  const TZorbelScriptCustomUnitEntity* unit = AEntity.SourceUnit();
  const TTokenPoint position = AEntity.CodePos();
  FSourceMap.Add(*block, static_cast<uint32_t>(APosition),
                 {unit != nullptr ? unit->Name() : std::string(), position.Y, position.X});
}

}  // namespace Zorbel
