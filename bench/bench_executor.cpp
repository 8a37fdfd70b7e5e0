// The executor against Lua 5.4 on the same loop:
//   for i := 1 to 10000000 do sum := sum + i
// with Int64 locals, as the exact instruction sequence the compiler lays down for it, run as a
// procedure called from the main block. Both sides are timed in CPU time (the Lua script reports
// its own os.clock), so other load on the machine does not tilt the comparison;
// BM_ExecutorVersusLua reports the ratio executor / Lua (counter "executor/lua").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "rtl/streams/Streams.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel {
namespace {

constexpr int64_t LoopCount = 10000000;
constexpr int64_t ExpectedSum = LoopCount * (LoopCount + 1) / 2;

class TCode {
 public:
  TCode& Op(TZSByteCode AOpcode) {
    FBytes.push_back(AOpcode);
    return *this;
  }
  TCode& U8(uint8_t AValue) { return Op(AValue); }
  TCode& I32(int32_t AValue) { return Raw(&AValue, 4); }
  TCode& I64(int64_t AValue) { return Raw(&AValue, 8); }
  TCode& PushInt32(int32_t AValue) { return Op(ZS_BC_PUSH).U8(ZS_BC_ORD_4BYTE).I32(AValue); }
  std::size_t Here() const { return FBytes.size(); }
  void Patch(std::size_t AAt, int64_t ATarget) { std::memcpy(FBytes.data() + AAt, &ATarget, 8); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

 private:
  TCode& Raw(const void* AData, std::size_t ASize) {
    const auto* bytes = static_cast<const uint8_t*>(AData);
    FBytes.insert(FBytes.end(), bytes, bytes + ASize);
    return *this;
  }
  std::vector<uint8_t> FBytes;
};

std::unique_ptr<TZSCode> CodeOf(const std::vector<uint8_t>& ABytes) {
  auto code = std::make_unique<TZSCode>();
  code->Block.Buffer->WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  return code;
}

std::unique_ptr<TZSVar> Int64Local(const char* AName, uint32_t AGuid) {
  auto var = std::make_unique<TZSVar>(Rtl::TGUID{AGuid, 0, 0, {}}, AName);
  var->Flags = {vfVariable, vfLocal};
  var->SetType(Rtl::TGUID{99, 0, 0, {}}, "Int64", zsType, ZS_BC_ORD_8BYTE);
  return var;
}

// procedure Loop; var sum, i: Int64; begin sum := 0; for i := 1 to 10000000 do sum := sum + i;
// Result := sum end -- the sum is left on the stack to check it.
std::vector<uint8_t> LoopBody() {
  constexpr int32_t sum = 0;
  constexpr int32_t i = 1;
  TCode code;
  code.PushInt32(0).Op(ZS_BC_SET_STACKVALUE).I32(sum);
  code.Op(ZS_BC_FOR_LOOP).PushInt32(1).Op(ZS_BC_SET_STACKVALUE).I32(i);
  const std::size_t top = code.Here();
  code.PushInt32(static_cast<int32_t>(LoopCount)).Op(ZS_BC_GET_STACKVALUE).I32(i).Op(ZS_BC_LEQ);
  code.Op(ZS_BC_JUMP_ON_ZERO);
  const std::size_t exitOperand = code.Here();
  code.I64(0);
  code.Op(ZS_BC_GET_STACKVALUE).I32(i).Op(ZS_BC_GET_STACKVALUE).I32(sum).Op(ZS_BC_ADD);
  code.Op(ZS_BC_SET_STACKVALUE).I32(sum);
  code.Op(ZS_BC_INC).U8(0).I32(i).Op(ZS_BC_JUMP).I64(static_cast<int64_t>(top));
  code.Patch(exitOperand, static_cast<int64_t>(code.Here()));
  code.Op(ZS_BC_DELIM).Op(ZS_BC_GET_STACKVALUE).I32(sum);
  return code.Bytes();
}

std::vector<uint8_t> LoopImage() {
  TZSProgram program(Rtl::TGUID{1, 0, 0, {}}, "Bench");
  TZSUnit& unit = *program.GetProgramUnit();
  auto loop = std::make_unique<TZSFunc>(Rtl::TGUID{2, 0, 0, {}}, "Loop");
  loop->AddLocal(Int64Local("sum", 3));
  loop->AddLocal(Int64Local("i", 4));
  loop->SetReturn(Rtl::TGUID{99, 0, 0, {}}, "Int64", zsType);
  loop->Code = CodeOf(LoopBody());
  unit.AddSymbol(std::move(loop));
  TCode main;
  main.Op(ZS_BC_GET_METHOD).U8(0).I32(0).I32(-1).I32(0).Op(ZS_BC_CALL).Op(ZS_BC_HALT);
  unit.Init = CodeOf(main.Bytes());
  Rtl::TMemoryStream stream;
  program.Write(stream);
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the image once (reading it included); CPU seconds.
double RunExecutor(const std::vector<uint8_t>& AImage, benchmark::State& AState) {
  TZorbelScriptExecutor executor;
  Rtl::TMemoryStream stream;
  stream.WriteBuffer(AImage.data(), static_cast<int64_t>(AImage.size()));
  const double started = ThreadCpuSeconds();
  executor.Run(stream);
  const double elapsed = ThreadCpuSeconds() - started;
  if (executor.Context()->PopStackValue().Value.AsInt64() != ExpectedSum) {
    AState.SkipWithError("wrong sum");
  }
  return elapsed;
}

// Runs the Lua script once; the loop's own time in seconds, or a negative number when Lua 5.4
// cannot be run.
double RunLua(benchmark::State& AState) {
  const std::string command = "lua5.4 " ZORBEL_BENCH_DIR "/bench_executor.lua";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  long long sum = 0;
  const int read = std::fscanf(pipe, "%lf %lld", &seconds, &sum);
  pclose(pipe);
  if (read != 2) return -1;
  if (sum != ExpectedSum) AState.SkipWithError("Lua computed a wrong sum");
  return seconds;
}

void BM_ExecutorForLoop(benchmark::State& AState) {
  const auto image = LoopImage();
  for (auto _ : AState) AState.SetIterationTime(RunExecutor(image, AState));
  AState.SetItemsProcessed(AState.iterations() * LoopCount);
}
BENCHMARK(BM_ExecutorForLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Lua54ForLoop(benchmark::State& AState) {
  for (auto _ : AState) {
    const double seconds = RunLua(AState);
    if (seconds < 0) {
      AState.SkipWithError("lua5.4 not available");
      break;
    }
    AState.SetIterationTime(seconds);
  }
  AState.SetItemsProcessed(AState.iterations() * LoopCount);
}
BENCHMARK(BM_Lua54ForLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both loops in each iteration; the iteration time is the executor's.
void BM_ExecutorVersusLua(benchmark::State& AState) {
  const auto image = LoopImage();
  double executorSeconds = 0;
  double luaSeconds = 0;
  for (auto _ : AState) {
    const double lua = RunLua(AState);
    if (lua < 0) {
      AState.SkipWithError("lua5.4 not available");
      break;
    }
    const double executor = RunExecutor(image, AState);
    executorSeconds += executor;
    luaSeconds += lua;
    AState.SetIterationTime(executor);
  }
  if (luaSeconds > 0) AState.counters["executor/lua"] = executorSeconds / luaSeconds;
}
BENCHMARK(BM_ExecutorVersusLua)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace Zorbel
