#include "rtl/system/StandardPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace Zorbel::Rtl {
namespace {

std::string WithoutTrailingDelimiter(std::string APath) {
  while (APath.size() > 1 && APath.back() == '/') APath.pop_back();
  return APath;
}

// An environment variable holding an absolute path; relative or empty values count as unset.
std::string AbsolutePathVariable(const char* AName) {
  const char* value = std::getenv(AName);
  if (value == nullptr || value[0] != '/') return {};
  return WithoutTrailingDelimiter(value);
}

// APath (empty, "sub" or "/sub") under the user's home, or the empty text when there is no home.
std::string UnderHome(std::string_view APath) {
  std::string path = TStandardPaths::GetUserHomePath();
  if (path.empty()) return path;
  if (!APath.empty() && APath.front() != '/') path += '/';
  return WithoutTrailingDelimiter(path += APath);
}

// A base folder: the variable when it holds an absolute path, otherwise AFallback under home.
std::string BaseFolder(const char* AVariable, std::string_view AFallback) {
  std::string path = AbsolutePathVariable(AVariable);
  return path.empty() ? UnderHome(AFallback) : path;
}

// The quoted value of a user-dirs.dirs line: "$HOME/Music" or "/abs/path", with backslash escapes.
// Anything else is not a valid entry and gives the empty text.
std::string ParseUserDirValue(std::string_view AValue) {
  if (AValue.size() < 2 || AValue.front() != '"') return {};
  std::string text;
  for (std::size_t i = 1; i < AValue.size() && AValue[i] != '"'; ++i) {
    if (AValue[i] == '\\' && i + 1 < AValue.size()) ++i;
    text += AValue[i];
  }
  constexpr std::string_view HomePrefix = "$HOME";
  if (text.starts_with(HomePrefix)) {
    const std::string_view rest = std::string_view(text).substr(HomePrefix.size());
    if (!rest.empty() && rest.front() != '/') return {};
    return UnderHome(rest);
  }
  return text.starts_with('/') ? WithoutTrailingDelimiter(text) : std::string();
}

// XDG_<AKey>_DIR from the environment, else from the user's user-dirs.dirs.
std::string ConfiguredUserDir(const std::string& AVariable) {
  if (std::string path = AbsolutePathVariable(AVariable.c_str()); !path.empty()) return path;
  const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};  // no home: not a file at the root
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string prefix = AVariable + '=';
  std::string line;
  while (std::getline(file, line)) {
    std::string_view entry(line);
    entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
    if (entry.starts_with(prefix)) return ParseUserDirValue(entry.substr(prefix.size()));
  }
  return {};
}

std::string UserDir(std::string_view AKey, std::string_view AFallback) {
  std::string path = ConfiguredUserDir("XDG_" + std::string(AKey) + "_DIR");
  return path.empty() ? UnderHome(AFallback) : path;
}

std::string SharedUserDir() { return UserDir("PUBLICSHARE", "Public"); }

}  // namespace

std::string TStandardPaths::GetUserHomePath() {
  if (std::string home = AbsolutePathVariable("HOME"); !home.empty()) return home;
  // No usable $HOME (a service, a stripped environment): ask the account database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return WithoutTrailingDelimiter(found->pw_dir);
}

std::string TStandardPaths::GetHomePath() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string TStandardPaths::GetCachePath() { return BaseFolder("XDG_CACHE_HOME", ".cache"); }

std::string TStandardPaths::GetDocumentsPath() { return UserDir("DOCUMENTS", "Documents"); }

std::string TStandardPaths::GetDownloadsPath() { return UserDir("DOWNLOAD", "Downloads"); }

std::string TStandardPaths::GetMusicPath() { return UserDir("MUSIC", "Music"); }

std::string TStandardPaths::GetPicturesPath() { return UserDir("PICTURES", "Pictures"); }

std::string TStandardPaths::GetMoviesPath() { return UserDir("VIDEOS", "Videos"); }

std::string TStandardPaths::GetPublicPath() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs != nullptr ? dirs : "";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (entry.starts_with('/')) return WithoutTrailingDelimiter(std::string(entry));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return "/usr/local/share";
}

std::string TStandardPaths::GetSharedDocumentsPath() { return SharedUserDir(); }

std::string TStandardPaths::GetSharedDownloadsPath() { return SharedUserDir(); }

std::string TStandardPaths::GetSharedMusicPath() { return SharedUserDir(); }

std::string TStandardPaths::GetSharedPicturesPath() { return SharedUserDir(); }

std::string TStandardPaths::GetSharedMoviesPath() { return SharedUserDir(); }

std::string TStandardPaths::GetLibraryPath() { return GetProgramPath(); }

std::string TStandardPaths::GetProgramPath() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

}  // namespace Zorbel::Rtl
