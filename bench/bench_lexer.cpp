// Lexer throughput over a large generated program: every token, junk included.
#include <benchmark/benchmark.h>

#include "bench/PascalSource.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace {

// Counts tokens by stepping the lexer until it reports ptNull. The count keeps growing over all
// iterations, so the tokens counter, marked as a rate, gives tokens per second.
void BM_LexerScan(benchmark::State& state) {
  const std::string source = Zorbel::Bench::GeneratePascalProgram(8 << 20);
  std::size_t tokens = 0;
  for (auto _ : state) {
    Zorbel::TqpBasePasLex lexer;
    lexer.InitDefinesDefinedByCompiler();
    lexer.SetOrigin(source);
    // Each pass of this loop counts one token other than ptNull.
    while (lexer.TokenID() != Zorbel::ptNull) {
      lexer.Next();
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["tokens"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexerScan)->Unit(benchmark::kMillisecond);

}  // namespace
