#include "rtl/Binding.h"
#include "rtl/FilePath.h"
#include "rtl/StandardPaths.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"

namespace Zorbel {

using Rtl::IncludeTrailingPathDelimiter;
using Rtl::TStandardPaths;

TArchitecture TOS::Architecture() { return Rtl::TSystemInfo::Architecture(); }
TPlatform TOS::Platform() { return Rtl::TSystemInfo::Platform(); }

std::string TOS::GetHomePath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetHomePath());
}
std::string TOS::GetDownloadsPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetDownloadsPath());
}
std::string TOS::GetDocumentsPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetDocumentsPath());
}
std::string TOS::GetCachePath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetCachePath());
}
std::string TOS::GetPublicPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetPublicPath());
}
std::string TOS::GetLibraryPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetLibraryPath());
}
std::string TOS::GetMoviesPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetMoviesPath());
}
std::string TOS::GetMusicPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetMusicPath());
}
std::string TOS::GetPicturesPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetPicturesPath());
}
std::string TOS::GetSharedDocumentsPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetSharedDocumentsPath());
}
std::string TOS::GetSharedDownloadsPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetSharedDownloadsPath());
}
std::string TOS::GetSharedMoviesPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetSharedMoviesPath());
}
std::string TOS::GetSharedMusicPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetSharedMusicPath());
}
std::string TOS::GetSharedPicturesPath() {
  return IncludeTrailingPathDelimiter(TStandardPaths::GetSharedPicturesPath());
}

const TOSLibraryTypes& OSLibraryTypes() {
  static const TOSLibraryTypes types = [] {
    TOSLibraryTypes bound{};
    bound.Architecture = Rtl::BindEnum<TArchitecture>(
        "FMX.OS.TArchitecture", {"NoArch", "IntelX86", "IntelX64", "ARM32", "ARM64"});
    bound.Platform = Rtl::BindEnum<TPlatform>(
        "FMX.OS.TPlatform", {"NoPlatform", "Windows", "MacOS", "iOS", "Android", "WinRT", "Linux"});
    Rtl::BindClass<TOS>("FMX.OS.TOS")
        .ClassMethod("Architecture", &TOS::Architecture)
        .ClassMethod("Platform", &TOS::Platform)
        .ClassMethod("GetHomePath", &TOS::GetHomePath)
        .ClassMethod("GetDownloadsPath", &TOS::GetDownloadsPath)
        .ClassMethod("GetDocumentsPath", &TOS::GetDocumentsPath)
        .ClassMethod("GetCachePath", &TOS::GetCachePath)
        .ClassMethod("GetPublicPath", &TOS::GetPublicPath)
        .ClassMethod("GetLibraryPath", &TOS::GetLibraryPath)
        .ClassMethod("GetMoviesPath", &TOS::GetMoviesPath)
        .ClassMethod("GetMusicPath", &TOS::GetMusicPath)
        .ClassMethod("GetPicturesPath", &TOS::GetPicturesPath)
        .ClassMethod("GetSharedDocumentsPath", &TOS::GetSharedDocumentsPath)
        .ClassMethod("GetSharedDownloadsPath", &TOS::GetSharedDownloadsPath)
        .ClassMethod("GetSharedMoviesPath", &TOS::GetSharedMoviesPath)
        .ClassMethod("GetSharedMusicPath", &TOS::GetSharedMusicPath)
        .ClassMethod("GetSharedPicturesPath", &TOS::GetSharedPicturesPath);
    bound.OS = Rtl::TypeInfoOf<TOS>()->AsClass();
    return bound;
  }();
  return types;
}

}  // namespace Zorbel
