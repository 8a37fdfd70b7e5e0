/*
 * Checks how machine names map to architectures, that the running build reports its own platform
 * and architecture, and that two enum values keep fixed numbers.
 */
#include <gtest/gtest.h>

#include "rtl/system/SystemInfo.h"

namespace Zorbel::Rtl {
namespace {

TEST(SystemInfo, MachineNamesMapToArchitectures) {
  struct TCase {
    const char* Machine;
    TArchitecture Expected;
  };
  for (const auto& [machine, expected] : {
           TCase{"x86_64", TArchitecture::IntelX64},
           TCase{"amd64", TArchitecture::IntelX64},
           TCase{"i386", TArchitecture::IntelX86},
           TCase{"i686", TArchitecture::IntelX86},
           TCase{"aarch64", TArchitecture::ARM64},
           TCase{"arm64", TArchitecture::ARM64},
           TCase{"armv8l", TArchitecture::ARM64},
           TCase{"armv7l", TArchitecture::ARM32},
           TCase{"arm", TArchitecture::ARM32},
           TCase{"riscv64", TArchitecture::NoArch},
           TCase{"ia64", TArchitecture::NoArch},
           TCase{"", TArchitecture::NoArch},
       }) {
    // Names that are not listed, including 64-bit ones such as "riscv64" and "ia64" and the empty
    // string, map to NoArch, and the lookup is by exact name, so "armv8l" and "armv7l" land on
    // different architectures.
    EXPECT_EQ(TSystemInfo::ArchitectureFromMachine(machine), expected) << machine;
  }
}

TEST(SystemInfo, ReportsThisMachine) {
#if defined(__linux__) && !defined(__ANDROID__)
  // These checks are compiled only where the compiler's macros name the host; on other builds they
  // are skipped.
  EXPECT_EQ(TSystemInfo::Platform(), TPlatform::Linux);
#endif
#if defined(__x86_64__)
  EXPECT_EQ(TSystemInfo::Architecture(), TArchitecture::IntelX64);
#elif defined(__aarch64__)
  EXPECT_EQ(TSystemInfo::Architecture(), TArchitecture::ARM64);
#endif
  // The numbering scripts see.
  EXPECT_EQ(static_cast<int>(TArchitecture::ARM64), 4);
  EXPECT_EQ(static_cast<int>(TPlatform::Linux), 6);
}

}  // namespace
}  // namespace Zorbel::Rtl
