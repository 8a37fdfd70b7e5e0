/*
 * Keeps an insertion-ordered JSON object on the heap and fills it through the typed Add calls,
 * which all go through Set; ToJSON then renders it. The object starts empty, so a writer with no
 * members renders as an empty object.
 */
#include "rtl/text/Json.h"

#include <nlohmann/json.hpp>

namespace Zorbel::Rtl {
namespace {

template <typename T>
void Set(nlohmann::ordered_json& AObject, std::string_view AName, T&& AValue) {
  // operator[] on an ordered object appends a new key at the end or overwrites an existing one
  // where it stands, which gives the header's replace-in-place rule.
  AObject[std::string(AName)] = std::forward<T>(AValue);
}

}  // namespace

TJSONObjectWriter::TJSONObjectWriter()
    : FObject(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

TJSONObjectWriter::~TJSONObjectWriter() = default;

TJSONObjectWriter& TJSONObjectWriter::Add(std::string_view AName, std::string_view AValue) {
  Set(*FObject, AName, std::string(AValue));
  return *this;
}

TJSONObjectWriter& TJSONObjectWriter::Add(std::string_view AName, bool AValue) {
  Set(*FObject, AName, AValue);
  return *this;
}

TJSONObjectWriter& TJSONObjectWriter::Add(std::string_view AName, double AValue) {
  Set(*FObject, AName, AValue);
  return *this;
}

TJSONObjectWriter& TJSONObjectWriter::AddNull(std::string_view AName) {
  Set(*FObject, AName, nullptr);
  return *this;
}

TJSONObjectWriter& TJSONObjectWriter::AddInteger(std::string_view AName, int64_t AValue) {
  Set(*FObject, AName, AValue);
  return *this;
}

TJSONObjectWriter& TJSONObjectWriter::AddUnsigned(std::string_view AName, uint64_t AValue) {
  Set(*FObject, AName, AValue);
  return *this;
}

std::string TJSONObjectWriter::ToJSON() const {
  // Indent -1 writes no whitespace, ensure_ascii false keeps non-ASCII UTF-8 as it is, and the
  // replace handler substitutes invalid bytes instead of throwing.
  return FObject->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Zorbel::Rtl
