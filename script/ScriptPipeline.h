#pragma once
// The steps of one run that the engine and its script items share: a parser created with the
// engine's settings, a compiler over it, and an executor over the compiler that reports run-time
// errors at their place in the source and sends its scripts' text through the engine.
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "rtl/streams/Streams.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel {

class TZorbelScript;
class TZorbelScriptEngine;

std::shared_ptr<TZorbelScriptParserDelphi> NewParser(const IZorbelScriptParserSettings& AEngine);

// A compiler over AParser that saves the image to AOutputFileName (empty: nowhere).
std::shared_ptr<TZorbelScriptCompiler> NewCompiler(TZorbelScriptParser& AParser,
                                                   const std::string& AOutputFileName);

// An executor over ACompiler for a run of AEngine, of its item AScript (nullptr: of the engine
// itself), whose scripts' text goes through the engine (see EngineIO.h). A stop asked through
// AStop ends its runs as Terminate does, also a stop asked before a run starts (which a plain
// executor's Run would clear). It checks the stack's balance when the engine's
// CheckStackBalance says so.
std::unique_ptr<TZorbelScriptExecutor> NewExecutor(TZorbelScriptCompiler& ACompiler,
                                                   TZorbelScriptEngine& AEngine,
                                                   const TZorbelScript* AScript,
                                                   std::stop_token AStop = {});

// An executor of a run of AEngine for an image read from a file: no compiler, no source map.
// AStop as above.
std::unique_ptr<TZorbelScriptExecutor> NewImageExecutor(TZorbelScriptEngine& AEngine,
                                                        std::stop_token AStop = {});

}  // namespace Zorbel
