/*
 * Backs the script class TOS and builds the type descriptions that scripts see in the unit
 * "FMX.OS". Architecture and Platform forward to the runtime's system information. Each folder
 * getter forwards to TStandardPaths and passes the answer through Folder, so a found folder ends
 * in a delimiter and an unfound one stays empty. OSLibraryTypes binds the two enumerations and the
 * class once and hands the same descriptions to every later caller. The registration template in
 * the header reads them from there.
 */
#include "rtl/binding/Binding.h"
#include "rtl/system/FilePath.h"
#include "rtl/system/StandardPaths.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"

namespace Zorbel {

using Rtl::TStandardPaths;

namespace {

// A standard folder with its trailing delimiter; one that cannot be found stays the empty text
// (a lone delimiter would name the file system's root).
std::string Folder(const std::string& APath) {
  // With "/home/u" the result is "/home/u" followed by the host's delimiter, while "" is returned
  // as it is.
  return APath.empty() ? std::string() : Rtl::IncludeTrailingPathDelimiter(APath);
}

}  // namespace

// These pass the runtime's values through unchanged, because TArchitecture and TPlatform are
// aliases of the runtime's own types.
TArchitecture TOS::Architecture() { return Rtl::TSystemInfo::Architecture(); }
TPlatform TOS::Platform() { return Rtl::TSystemInfo::Platform(); }

// Every getter asks TStandardPaths again on each call, because nothing is cached on this side.
std::string TOS::GetHomePath() { return Folder(TStandardPaths::GetHomePath()); }
std::string TOS::GetDownloadsPath() { return Folder(TStandardPaths::GetDownloadsPath()); }
std::string TOS::GetDocumentsPath() { return Folder(TStandardPaths::GetDocumentsPath()); }
std::string TOS::GetCachePath() { return Folder(TStandardPaths::GetCachePath()); }
std::string TOS::GetPublicPath() { return Folder(TStandardPaths::GetPublicPath()); }
std::string TOS::GetLibraryPath() { return Folder(TStandardPaths::GetLibraryPath()); }
std::string TOS::GetMoviesPath() { return Folder(TStandardPaths::GetMoviesPath()); }
std::string TOS::GetMusicPath() { return Folder(TStandardPaths::GetMusicPath()); }
std::string TOS::GetPicturesPath() { return Folder(TStandardPaths::GetPicturesPath()); }
std::string TOS::GetSharedDocumentsPath() {
  return Folder(TStandardPaths::GetSharedDocumentsPath());
}
std::string TOS::GetSharedDownloadsPath() {
  return Folder(TStandardPaths::GetSharedDownloadsPath());
}
std::string TOS::GetSharedMoviesPath() { return Folder(TStandardPaths::GetSharedMoviesPath()); }
std::string TOS::GetSharedMusicPath() { return Folder(TStandardPaths::GetSharedMusicPath()); }
std::string TOS::GetSharedPicturesPath() { return Folder(TStandardPaths::GetSharedPicturesPath()); }

// The lambda runs only on the first call. C++ runs a function-local static's initialiser once even
// when threads race, so every caller gets the same object.
const TOSLibraryTypes& OSLibraryTypes() {
  static const TOSLibraryTypes types = [] {
    TOSLibraryTypes bound{};
    // The names passed here become the enumeration's names as scripts see them.
    bound.Architecture = Rtl::BindEnum<TArchitecture>(
        "FMX.OS.TArchitecture", {"NoArch", "IntelX86", "IntelX64", "ARM32", "ARM64"});
    bound.Platform = Rtl::BindEnum<TPlatform>(
        "FMX.OS.TPlatform", {"NoPlatform", "Windows", "MacOS", "iOS", "Android", "WinRT", "Linux"});
    // The builder's result is dropped because binding the class is needed only for its effect. The
    // class description is read back below through TypeInfoOf, so this binding has to come before
    // that read.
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
    // OS is the only field not filled from a binder's return value.
    bound.OS = Rtl::TypeInfoOf<TOS>()->AsClass();
    return bound;
  }();
  return types;
}

}  // namespace Zorbel
