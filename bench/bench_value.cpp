// The dynamic value's everyday costs: copying and moving, making values from C++ values, the
// common accessors, conversion and text, and a call of a bound method.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "rtl/values/Members.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {
namespace {

// A value holding an integer is copied into a fresh value in every pass, and the source stays
// unchanged.
void BM_CopyInteger(benchmark::State& AState) {
  const TValue source = TValue::From(42);
  for (auto _ : AState) {
    TValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyInteger);

// The same copy as above, with a 64-character string as the held value.
void BM_CopyString(benchmark::State& AState) {
  const TValue source = TValue::From(std::string(64, 'x'));
  for (auto _ : AState) {
    TValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyString);

// The integer moves from a to b and back, so each pass ends with a holding it again.
void BM_MoveInteger(benchmark::State& AState) {
  TValue a = TValue::From(1);
  TValue b;
  for (auto _ : AState) {
    b = std::move(a);
    a = std::move(b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_MoveInteger);

// Each pass assigns the string and then the integer over it, so the cost includes replacing a held
// string with an integer.
void BM_AssignIntegerOverString(benchmark::State& AState) {
  const TValue integer = TValue::From(1);
  const TValue text = TValue::From(std::string(64, 'x'));
  TValue target;
  for (auto _ : AState) {
    target = text;
    target = integer;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_AssignIntegerOverString);

// The pre-increment gives a new argument in each pass: 1, 2, 3 and so on.
void BM_FromInteger(benchmark::State& AState) {
  int32_t i = 0;
  for (auto _ : AState) {
    TValue value = TValue::From(++i);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FromInteger);

// d grows by 0.5 per pass, so the values made are 0.5, 1.0, 1.5 and so on.
void BM_FromDouble(benchmark::State& AState) {
  double d = 0;
  for (auto _ : AState) {
    TValue value = TValue::From(d += 0.5);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FromDouble);

void BM_FromShortString(benchmark::State& AState) {
  const std::string text = "Sum: ";
  for (auto _ : AState) {
    TValue value = TValue::From(text);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FromShortString);

void BM_AsInteger(benchmark::State& AState) {
  const TValue value = TValue::From(42);
  for (auto _ : AState) benchmark::DoNotOptimize(value.AsInteger());
}
BENCHMARK(BM_AsInteger);

// From<int8_t> fixes the held type as an 8-bit integer, so AsInteger here reads a narrower type
// than in BM_AsInteger.
void BM_AsIntegerOfInt8(benchmark::State& AState) {
  const TValue value = TValue::From<int8_t>(-4);
  for (auto _ : AState) benchmark::DoNotOptimize(value.AsInteger());
}
BENCHMARK(BM_AsIntegerOfInt8);

// AsInt64 is asked of a value made from an int, which is the widening case of the accessors.
void BM_AsInt64OfInteger(benchmark::State& AState) {
  const TValue value = TValue::From(42);
  for (auto _ : AState) benchmark::DoNotOptimize(value.AsInt64());
}
BENCHMARK(BM_AsInt64OfInteger);

void BM_AsFloat(benchmark::State& AState) {
  const TValue value = TValue::From(1.5);
  for (auto _ : AState) benchmark::DoNotOptimize(value.AsFloat());
}
BENCHMARK(BM_AsFloat);

void BM_AsBoolean(benchmark::State& AState) {
  const TValue value = TValue::From(true);
  for (auto _ : AState) benchmark::DoNotOptimize(value.AsBoolean());
}
BENCHMARK(BM_AsBoolean);

void BM_StringRef(benchmark::State& AState) {
  const TValue value = TValue::From(std::string(64, 'x'));
  for (auto _ : AState) benchmark::DoNotOptimize(value.StringRef().size());
}
BENCHMARK(BM_StringRef);

// A fresh result is made in each pass; TryCast writes into it, and both its return and result are
// kept from being optimized away.
void BM_CastIntegerToInt64(benchmark::State& AState) {
  const TValue value = TValue::From(42);
  for (auto _ : AState) {
    TValue result;
    benchmark::DoNotOptimize(value.TryCast(&TypeInfo_Int64, result));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CastIntegerToInt64);

void BM_IntegerToString(benchmark::State& AState) {
  const TValue value = TValue::From(123456);
  for (auto _ : AState) benchmark::DoNotOptimize(value.ToString());
}
BENCHMARK(BM_IntegerToString);

// A minimal object with one method to bind. Add returns the running total, so with the argument 1
// it returns 1, 2, 3 over the passes.
class TCounter : public TObject {
 public:
  int32_t Add(int32_t AValue) { return FTotal += AValue; }
  int32_t FTotal = 0;
};

void BM_InvokeBoundMethod(benchmark::State& AState) {
  // The static initializer makes BindClass run only the first time this function is entered, not
  // on each later run. The method info is then looked up by name on the bound class.
  static const TMethodInfo* method = [] {
    BindClass<TCounter>("Bench.TCounter").Method("Add", &TCounter::Add, "AValue");
    return TypeInfoOf<TCounter>()->AsClass()->GetMethod("Add");
  }();
  TCounter counter;
  // The instance is a value wrapping a pointer to counter, and the one-element argument list is
  // reused for every call.
  const TValue instance = TValue::From(&counter);
  std::vector<TValue> args = {TValue::From(1)};
  for (auto _ : AState) benchmark::DoNotOptimize(method->Invoke(instance, args));
}
BENCHMARK(BM_InvokeBoundMethod);

}  // namespace
}  // namespace Zorbel::Rtl
