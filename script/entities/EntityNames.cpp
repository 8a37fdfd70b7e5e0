#include "script/entities/EntityNames.h"

namespace Zorbel {

std::string LowerCaseName(std::string_view AName) {
  std::string key(AName);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return key;
}

}  // namespace Zorbel
