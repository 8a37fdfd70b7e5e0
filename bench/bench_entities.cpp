// The entity tree while a script is built: name lookups (in a large unit, up through nested
// scopes, into linked units) and the creation of statement entities.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "script/entities/Zorbel.Script.Entities.h"
#include "tests/entities/EntityTestSupport.h"

namespace Zorbel {
namespace {

using Testing::AddNamed;
using Testing::TTestParser;

// A unit with AState.range(0) globals, asked for the last one in another letter case.
void BM_UnitValueLookup(benchmark::State& AState) {
  TTestParser parser;
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
  const auto count = AState.range(0);
  for (int64_t i = 0; i < count; ++i)
    AddNamed<TZorbelScriptVariable>(*unit, "Global" + std::to_string(i));
  const std::string name = "GLOBAL" + std::to_string(count - 1);
  for (auto _ : AState) benchmark::DoNotOptimize(unit->GetValue(name, true));
}
BENCHMARK(BM_UnitValueLookup)->Arg(10)->Arg(1000)->Arg(100000);

// A name used in a method body that is declared at unit level: statement, body, method, class and
// unit are asked in turn.
void BM_ScopedValueLookup(benchmark::State& AState) {
  TTestParser parser;
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
  for (int i = 0; i < 100; ++i)
    AddNamed<TZorbelScriptVariable>(*unit, "Global" + std::to_string(i));
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  auto* method = AddNamed<TZorbelScriptMethod>(*type, "Draw");
  auto* statement =
      method->Code()->AddEntity(std::make_unique<TZorbelScriptStatement>(&parser, method->Code()));
  for (auto _ : AState) benchmark::DoNotOptimize(statement->GetValue("global50", true));
}
BENCHMARK(BM_ScopedValueLookup);

// A type declared in the System unit, asked of a script unit that links it.
void BM_LinkedTypeLookup(benchmark::State& AState) {
  TTestParser parser;
  for (int i = 0; i < 40; ++i)
    AddNamed<TZorbelScriptClass>(*parser.SystemUnit(), "TType" + std::to_string(i));
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
  for (auto _ : AState) benchmark::DoNotOptimize(unit->GetType("ttype20"));
}
BENCHMARK(BM_LinkedTypeLookup);

// sum := sum + i, as the builder makes it (a statement, two operations, three references), and
// destroyed again.
void BM_BuildAssignment(benchmark::State& AState) {
  TTestParser parser;
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
  auto* sum = AddNamed<TZorbelScriptVariable>(*unit, "sum");
  auto* i = AddNamed<TZorbelScriptVariable>(*unit, "i");
  auto reference = [&](TZorbelScriptEntity& AParent, TZorbelScriptEntity* ASource) {
    auto* r = AParent.AddEntity(std::make_unique<TZorbelScriptReference>(&parser, &AParent));
    r->SetSource(ASource);
  };
  for (auto _ : AState) {
    auto statement = std::make_unique<TZorbelScriptStatement>(&parser, unit);
    auto* assign =
        statement->AddEntity(std::make_unique<TZorbelScriptOperation>(&parser, statement.get()));
    assign->SetOp(opAssign);
    reference(*assign, sum);
    auto* add = assign->AddEntity(std::make_unique<TZorbelScriptOperation>(&parser, assign));
    add->SetOp(opAdd);
    reference(*add, sum);
    reference(*add, i);
  }
  AState.SetItemsProcessed(AState.iterations());
}
BENCHMARK(BM_BuildAssignment);

}  // namespace
}  // namespace Zorbel
