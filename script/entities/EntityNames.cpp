/*
 * Defines the ASCII-only lower-casing that every entity name key goes through.
 */
#include "script/entities/EntityNames.h"

#include "rtl/text/TextCompare.h"

namespace Zorbel {

std::string LowerCaseName(std::string_view AName) { return Rtl::LowerCaseAscii(AName); }

}  // namespace Zorbel
