// Grammar parser throughput (lexer and grammar, no entities) over a large generated program.
#include <benchmark/benchmark.h>

#include "bench/PascalSource.h"
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace {

void BM_GrammarParse(benchmark::State& state) {
  const std::string source = Zorbel::Bench::GeneratePascalProgram(8 << 20);
  for (auto _ : state) {
    Zorbel::TqpSimplePasPar parser;
    parser.InitDefinesDefinedByCompiler();
    parser.Run("Generated", source);
    benchmark::DoNotOptimize(parser.LastNoJunkPos());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_GrammarParse)->Unit(benchmark::kMillisecond);

}  // namespace
