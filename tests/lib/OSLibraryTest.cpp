/*
 * Checks the OS library that scripts see as the TOS class with its TPlatform and TArchitecture
 * enumerations. It covers the type descriptions, the platform and architecture of the running
 * machine, and the folder paths built from environment variables and the account database. Calls
 * go by name through the class description with no instance or arguments, except where a test
 * calls TOS directly. A test that changes an environment variable puts it back afterwards.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rtl/values/Members.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

TValue Call(const std::string& AName) {
  const Rtl::TMethodInfo* method = OSLibraryTypes().OS->GetMethod(AName);
  if (method == nullptr) throw std::runtime_error("no method " + AName);
  return method->Invoke(TValue(), {});
}

TEST(OSLibrary, EnumerationsAndClassUnderTheirUnit) {
  const TOSLibraryTypes& types = OSLibraryTypes();
  EXPECT_EQ(types.Architecture->Name(), "TArchitecture");
  EXPECT_EQ(types.Architecture->UnitName(), "FMX.OS");
  EXPECT_EQ(types.Platform->Name(), "TPlatform");
  EXPECT_EQ(types.OS->Name(), "TOS");
  EXPECT_EQ(types.OS->UnitName(), "FMX.OS");
  EXPECT_EQ(&OSLibraryTypes(), &types);  // bound once
}

TEST(OSLibrary, PlatformAndArchitectureAsTheirEnumerations) {
  const TValue platform = Call("Platform");
  EXPECT_EQ(platform.TypeInfo(), OSLibraryTypes().Platform);
  EXPECT_EQ(platform.ToString(), "Linux");
  EXPECT_EQ(platform.AsOrdinal(), 6);
  const TValue architecture = Call("Architecture");
  EXPECT_EQ(architecture.TypeInfo(), OSLibraryTypes().Architecture);
#if defined(__x86_64__)
  EXPECT_EQ(architecture.ToString(), "IntelX64");
#elif defined(__aarch64__)
  EXPECT_EQ(architecture.ToString(), "ARM64");
#endif
}

TEST(OSLibrary, EveryFolderEndsInADelimiter) {
  for (const char* name : {"GetHomePath", "GetDownloadsPath", "GetDocumentsPath", "GetCachePath",
                           "GetPublicPath", "GetLibraryPath", "GetMoviesPath", "GetMusicPath",
                           "GetPicturesPath", "GetSharedDocumentsPath", "GetSharedDownloadsPath",
                           "GetSharedMoviesPath", "GetSharedMusicPath", "GetSharedPicturesPath"}) {
    SCOPED_TRACE(name);
    const std::string path = Call(name).AsString();
    // ASSERT ends this iteration on an empty path, because back() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
  }
}

TEST(OSLibrary, FoldersFollowTheUsersSettings) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  // The old value is copied before setenv, since the pointer from getenv may not survive a change
  // to the environment. Whether the variable existed is remembered apart, so it is removed rather
  // than set to empty afterwards.
  const std::string previous = saved != nullptr ? saved : "";
  setenv("XDG_CACHE_HOME", "/tmp/zorbel-cache", 1);
  EXPECT_EQ(TOS::GetCachePath(), "/tmp/zorbel-cache/");
  setenv("XDG_CACHE_HOME", "/tmp/zorbel-cache/", 1);
  // A trailing slash is added when missing and not doubled when present.
  EXPECT_EQ(TOS::GetCachePath(), "/tmp/zorbel-cache/");
  if (saved != nullptr) {
    setenv("XDG_CACHE_HOME", previous.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

// A process without a home (no $HOME, a user without an account entry) cannot find the folders
// under it: they are the empty text, never the root. Changing the user needs root; the change
// happens in a child process.
TEST(OSLibraryDeathTest, FoldersUnderAMissingHomeAreEmpty) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to a user without an account entry needs root";
  // Counts up from this uid until getpwuid finds no account entry for it.
  uid_t stranger = 54321;
  while (getpwuid(stranger) != nullptr) ++stranger;
  EXPECT_EXIT(
      {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                 "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR"}) {
          unsetenv(name);
        }
        if (setuid(stranger) != 0) std::_Exit(2);
        const bool empty = TOS::GetHomePath().empty() && TOS::GetCachePath().empty() &&
                           TOS::GetDocumentsPath().empty() && TOS::GetDownloadsPath().empty() &&
                           TOS::GetMusicPath().empty() && TOS::GetSharedDocumentsPath().empty();
        std::_Exit(empty ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Zorbel
