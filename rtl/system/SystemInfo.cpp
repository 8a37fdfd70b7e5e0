/*
 * Asks the kernel for the machine name through uname and maps it to an architecture, so the answer
 * describes the running system. The platform is instead fixed when the program is compiled, by the
 * target macros.
 */
#include "rtl/system/SystemInfo.h"

#include <sys/utsname.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Zorbel::Rtl {

TArchitecture TSystemInfo::ArchitectureFromMachine(std::string_view AMachine) {
  if (AMachine == "x86_64" || AMachine == "amd64") return TArchitecture::IntelX64;
  // An "armv8" name is 64-bit ARM, so this test must come before the general "arm" prefix below,
  // which would otherwise report it as 32-bit.
  if (AMachine == "aarch64" || AMachine == "arm64" || AMachine.starts_with("armv8")) {
    return TArchitecture::ARM64;
  }
  if (AMachine.starts_with("arm")) return TArchitecture::ARM32;
  // i386 .. i686, and the names some systems use for them.
  if ((AMachine.size() == 4 && AMachine[0] == 'i' && AMachine.ends_with("86")) ||
      AMachine == "x86" || AMachine == "i86pc") {
    return TArchitecture::IntelX86;
  }
  return TArchitecture::NoArch;
}

TArchitecture TSystemInfo::Architecture() {
  utsname name{};
  // If uname fails, the result is NoArch rather than a guess.
  if (uname(&name) != 0) return TArchitecture::NoArch;
  return ArchitectureFromMachine(name.machine);
}

TPlatform TSystemInfo::Platform() {
#if defined(__ANDROID__)
  // Android builds also define __linux__, so Android has to be tested first.
  return TPlatform::Android;
#elif defined(__linux__)
  return TPlatform::Linux;
#elif defined(_WIN32)
  return TPlatform::Windows;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return TPlatform::iOS;
#elif defined(__APPLE__)
  return TPlatform::MacOS;
#else
  return TPlatform::NoPlatform;
#endif
}

}  // namespace Zorbel::Rtl
