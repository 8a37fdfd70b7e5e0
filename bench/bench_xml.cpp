// Throughput of the XML library on a document shaped like the entity-tree export: a few
// thousand nested elements with identifying attributes and some CDATA values.
#include <benchmark/benchmark.h>

#include <string>

#include "xml/Zorbel.Xml.Document.h"

namespace {

using namespace Zorbel::Xml;

// A declaration with units, each holding methods with parameters and constant values.
void BuildTree(TQv_XmlDocument& pDocument, int pUnits) {
  // The root is made apart from the document with kind qvDocument. SetRoot takes ownership of it
  // at the end, once the whole tree is built.
  auto root = std::make_unique<TQv_XmlElement>(&pDocument, nullptr, "", "xml");
  root->SetKind(qvDocument);
  // tolm and ast sit between the root and the units, so each unit is three elements below the
  // root.
  TQv_XmlElement& ast = root->addElement("", "tolm").addElement("", "ast");
  for (int u = 0; u < pUnits; ++u) {
    TQv_XmlElement& unit = ast.addElement("", "unit");
    unit.setAttribute("id", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    unit.setAttribute("name", "Unit" + std::to_string(u));
    // Each unit gets 20 methods with 3 parameter values each, so 10 units give 200 methods and 600
    // data nodes.
    for (int m = 0; m < 20; ++m) {
      TQv_XmlElement& method = unit.addElement("", "fnc");
      method.setAttribute("name", "Method" + std::to_string(m));
      method.setAttribute("visibility", "public");
      TQv_XmlElement& params = method.addElement("", "params");
      for (int p = 0; p < 3; ++p) {
        TQv_XmlElement& value = params.addElement("", "value");
        value.setAttribute("type", "Integer");
        value.setAttribute("has-value", "true");
        // The data node is an unnamed child of an inner value element. Marked qvData, it holds the
        // statement text as a raw value, and that text contains a < character.
        TQv_XmlElement& data = value.addElement("", "value").addElement("", "");
        data.SetKind(qvData);
        data.setRawValue("if a < b then Exit(" + std::to_string(p) + ");");
      }
    }
  }
  pDocument.SetRoot(std::move(root));
}

void BM_SaveToString(benchmark::State& state) {
  TQv_XmlDocument document;
  BuildTree(document, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    // bytes adds up the length of each saved text, and the total is reported as the bytes
    // processed.
    const std::string text = document.saveToString(true);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveToString)->Arg(10)->Arg(100);

void BM_LoadFromString(benchmark::State& state) {
  TQv_XmlDocument source;
  BuildTree(source, static_cast<int>(state.range(0)));
  // The text is saved once, outside the loop, so each pass only parses it into a new document.
  const std::string text = source.saveToString(true);
  for (auto _ : state) {
    TQv_XmlDocument document;
    document.loadFromString(text);
    benchmark::DoNotOptimize(document.Root());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadFromString)->Arg(10)->Arg(100);

// One element lives across all passes, so each pass sets version again and calls addAttribute for
// count on that same element.
void BM_TypedAttributes(benchmark::State& state) {
  TQv_XmlDocument document;
  TQv_XmlElement element(&document, nullptr, "", "e");
  for (auto _ : state) {
    element.setAttribute("version", "1.0");
    element.addAttribute("count", 42);
    benchmark::DoNotOptimize(element.getAttribute("version"));
  }
}
BENCHMARK(BM_TypedAttributes);

}  // namespace
