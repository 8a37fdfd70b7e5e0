#pragma once
// Builds JSON object texts member by member, as the ToJSON operations render objects. The JSON
// library stays inside Json.cpp, so including this header costs little.
#include <concepts>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Zorbel::Rtl {

class TJSONObjectWriter {
 public:
  TJSONObjectWriter();
  TJSONObjectWriter(const TJSONObjectWriter&) = delete;
  TJSONObjectWriter& operator=(const TJSONObjectWriter&) = delete;
  ~TJSONObjectWriter();

  // Each appends a member, keeping the order of the calls; a second member of the same name
  // replaces the value in place.
  TJSONObjectWriter& Add(std::string_view AName, std::string_view AValue);
  TJSONObjectWriter& Add(std::string_view AName, const char* AValue) {
    return Add(AName, std::string_view(AValue));
  }
  TJSONObjectWriter& Add(std::string_view AName, bool AValue);
  TJSONObjectWriter& Add(std::string_view AName, double AValue);
  template <std::integral T>
  requires(!std::same_as<T, bool>) TJSONObjectWriter& Add(std::string_view AName, T AValue) {
    if constexpr (std::is_signed_v<T>) {
      return AddInteger(AName, static_cast<int64_t>(AValue));
    } else {
      return AddUnsigned(AName, static_cast<uint64_t>(AValue));
    }
  }
  TJSONObjectWriter& AddNull(std::string_view AName);

  // The compact text ("{}" without members). Text that is not valid UTF-8 is written with
  // replacement characters instead of failing; a float that is not a number is written as null.
  std::string ToJSON() const;

 private:
  TJSONObjectWriter& AddInteger(std::string_view AName, int64_t AValue);
  TJSONObjectWriter& AddUnsigned(std::string_view AName, uint64_t AValue);

  std::unique_ptr<nlohmann::ordered_json> FObject;
};

}  // namespace Zorbel::Rtl
