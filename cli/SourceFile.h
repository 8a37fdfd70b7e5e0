#pragma once
// Reading a script file as the subcommands need it.
#include <string>

namespace Zorbel::Cli {

// The text of the file as UTF-8, decoded by its byte-order mark (UTF-8 when it has none).
// Raises EFOpenError "Cannot open file \"%s\". %s" when the file cannot be read.
std::string LoadSourceFile(const std::string& AFileName);

}  // namespace Zorbel::Cli
