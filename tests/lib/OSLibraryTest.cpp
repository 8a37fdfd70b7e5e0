#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rtl/Members.h"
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
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
  }
}

TEST(OSLibrary, FoldersFollowTheUsersSettings) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("XDG_CACHE_HOME", "/tmp/zorbel-cache", 1);
  EXPECT_EQ(TOS::GetCachePath(), "/tmp/zorbel-cache/");
  setenv("XDG_CACHE_HOME", "/tmp/zorbel-cache/", 1);
  EXPECT_EQ(TOS::GetCachePath(), "/tmp/zorbel-cache/");
  if (saved != nullptr) {
    setenv("XDG_CACHE_HOME", previous.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
}  // namespace Zorbel
