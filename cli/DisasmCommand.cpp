// zorbel disasm IMAGE: the readable listing of a bytecode image file.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "rtl/streams/Streams.h"
#include "script/bytecode/Disassembler.h"

namespace Zorbel::Cli {
namespace {

CommandAction SetupDisasm(CLI::App& command) {
  auto file = std::make_shared<std::string>();
  command.add_option("image", *file, "Bytecode image file (for example app.dcu)")->required();
  return [file] {
    Rtl::TFileStream stream(*file, Rtl::fmOpenRead);
    const auto program = TZSProgram::Read(stream);
    std::fputs(DisassembleProgram(*program).c_str(), stdout);
    return ExitSuccess;
  };
}

}  // namespace

ZORBEL_CLI_COMMAND("disasm", "Print a readable listing of a bytecode image", SetupDisasm);

}  // namespace Zorbel::Cli
