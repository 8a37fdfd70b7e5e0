/*
 * Tests TStandardPaths against Linux conventions: a folder comes from an XDG base variable, then
 * from user-dirs.dirs in the config folder, then from a fixed name under HOME, and the program
 * folder comes from /proc/self/exe. Each test runs with a temporary HOME and with the XDG
 * variables cleared. SetVariable records each variable's value before its first change so that
 * TearDown can restore the environment. The last test checks the FilePath helpers for delimiters
 * and folder parts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "rtl/system/FilePath.h"
#include "rtl/system/StandardPaths.h"

namespace Zorbel::Rtl {
namespace {

// Runs every test with a home folder of its own and no XDG variables, and restores the
// environment afterwards.
class StandardPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test runs from sharing one folder.
    Home = std::filesystem::temp_directory_path() / ("zorbel-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Home / ".config");
    SetVariable("HOME", Home.string());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                             "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR",
                             "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR", "XDG_PUBLICSHARE_DIR"}) {
      SetVariable(name, std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : FSaved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::filesystem::remove_all(Home);
  }

  void SetVariable(const std::string& AName, const std::optional<std::string>& AValue) {
    // Only the first change is recorded, so a variable set twice is still restored to its value
    // from before the test.
    if (!FSaved.contains(AName)) {
      const char* old = std::getenv(AName.c_str());
      FSaved[AName] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (AValue) {
      ::setenv(AName.c_str(), AValue->c_str(), 1);
    } else {
      ::unsetenv(AName.c_str());
    }
  }
  std::string UnderHome(const std::string& APath) const { return (Home / APath).string(); }

  std::filesystem::path Home;

 private:
  std::map<std::string, std::optional<std::string>> FSaved;
};

TEST_F(StandardPathsTest, FallBackToTheFoldersUnderHome) {
  EXPECT_EQ(TStandardPaths::GetUserHomePath(), Home.string());
  EXPECT_EQ(TStandardPaths::GetHomePath(), UnderHome(".local/share"));
  EXPECT_EQ(TStandardPaths::GetCachePath(), UnderHome(".cache"));
  EXPECT_EQ(TStandardPaths::GetDocumentsPath(), UnderHome("Documents"));
  EXPECT_EQ(TStandardPaths::GetDownloadsPath(), UnderHome("Downloads"));
  EXPECT_EQ(TStandardPaths::GetMusicPath(), UnderHome("Music"));
  EXPECT_EQ(TStandardPaths::GetPicturesPath(), UnderHome("Pictures"));
  EXPECT_EQ(TStandardPaths::GetMoviesPath(), UnderHome("Videos"));
  EXPECT_EQ(TStandardPaths::GetSharedMusicPath(), UnderHome("Public"));
  // With XDG_DATA_DIRS unset, the public folder is the first of the default data directories.
  EXPECT_EQ(TStandardPaths::GetPublicPath(), "/usr/local/share");
}

TEST_F(StandardPathsTest, HonourTheBaseDirectoryVariables) {
  // The trailing delimiter is dropped from the result.
  SetVariable("XDG_DATA_HOME", "/data/home/");
  SetVariable("XDG_CACHE_HOME", "relative/cache");  // relative values are ignored
  // The relative entry is skipped and the first absolute one is used, without its trailing
  // delimiter.
  SetVariable("XDG_DATA_DIRS", "relative:/opt/share/:/usr/share");
  EXPECT_EQ(TStandardPaths::GetHomePath(), "/data/home");
  EXPECT_EQ(TStandardPaths::GetCachePath(), UnderHome(".cache"));
  EXPECT_EQ(TStandardPaths::GetPublicPath(), "/opt/share");
}

TEST_F(StandardPathsTest, HonourTheUserDirectoriesFile) {
  const auto config = Home / "settings";
  std::filesystem::create_directories(config);
  SetVariable("XDG_CONFIG_HOME", config.string());
  // Leading spaces, $HOME at the start of a value and escaped quotes are accepted. $HOMEWORK is
  // not $HOME followed by a delimiter, so that entry is ignored.
  std::ofstream(config / "user-dirs.dirs") << "# written by a test\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n"
                                              "XDG_MUSIC_DIR=\"/srv/music/\"\n"
                                              "XDG_VIDEOS_DIR=\"$HOMEWORK/x\"\n"
                                              "  XDG_PUBLICSHARE_DIR=\"$HOME/Sha\\\"red\"\n"
                                              "XDG_DOWNLOAD_DIR=\"$HOME/FromFile\"\n";
  // The environment variable overrides the file's entry for the same folder.
  SetVariable("XDG_DOWNLOAD_DIR", "/from/environment");
  EXPECT_EQ(TStandardPaths::GetDocumentsPath(), UnderHome("My Documents"));
  EXPECT_EQ(TStandardPaths::GetMusicPath(), "/srv/music");
  EXPECT_EQ(TStandardPaths::GetMoviesPath(), UnderHome("Videos"));  // not a valid entry
  // Shared documents come from XDG_PUBLICSHARE_DIR, the same folder shared music falls back to.
  EXPECT_EQ(TStandardPaths::GetSharedDocumentsPath(), UnderHome("Sha\"red"));
  EXPECT_EQ(TStandardPaths::GetDownloadsPath(), "/from/environment");
}

TEST_F(StandardPathsTest, ProgramFolderHoldsTheRunningExecutable) {
  const std::string folder = TStandardPaths::GetProgramPath();
  ASSERT_FALSE(folder.empty());
  // The folder joined with the executable's file name must name the same file as /proc/self/exe,
  // which checks the folder however the test binary was started.
  EXPECT_TRUE(std::filesystem::equivalent(
      std::filesystem::path(folder) / std::filesystem::read_symlink("/proc/self/exe").filename(),
      "/proc/self/exe"));
  EXPECT_EQ(TStandardPaths::GetLibraryPath(), folder);
}

TEST(FilePath, DelimitersAndFolderParts) {
  // An empty path becomes a lone delimiter.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/user"), "/home/user/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/user/"), "/home/user/");
  // The folder part keeps its trailing delimiter, and a bare name or an empty path gives an empty
  // folder.
  EXPECT_EQ(ExtractFilePath("/scripts/unit.pas"), "/scripts/");
  EXPECT_EQ(ExtractFilePath("lib/unit.pas"), "lib/");
  EXPECT_EQ(ExtractFilePath("unit.pas"), "");
  EXPECT_EQ(ExtractFilePath(""), "");
}

}  // namespace
}  // namespace Zorbel::Rtl
