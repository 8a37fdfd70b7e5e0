#pragma once
// The processor architecture and operating system the program runs on.
#include <string_view>

namespace Zorbel::Rtl {

enum class TArchitecture { NoArch, IntelX86, IntelX64, ARM32, ARM64 };

enum class TPlatform { NoPlatform, Windows, MacOS, iOS, Android, WinRT, Linux };

struct TSystemInfo {
  // The architecture of the running operating system (a 32-bit program on a 64-bit system sees
  // the 64-bit one), as the kernel names it.
  static TArchitecture Architecture();
  // The operating system the program was built for.
  static TPlatform Platform();

  // Maps a kernel's machine name ("x86_64", "i686", "armv7l", "aarch64", ...) to an architecture.
  static TArchitecture ArchitectureFromMachine(std::string_view AMachine);
};

}  // namespace Zorbel::Rtl
