#pragma once
// TOS: which processor and operating system a script runs on, and where the user's standard
// folders are. Every folder comes with a trailing path delimiter; a folder that cannot be found is
// the empty text.
#include <string>

#include "rtl/values/Object.h"
#include "rtl/system/SystemInfo.h"

namespace Zorbel {

using TArchitecture = Rtl::TArchitecture;
using TPlatform = Rtl::TPlatform;

class TOS : public Rtl::TObject {
 public:
  static TArchitecture Architecture();
  static TPlatform Platform();
  static std::string GetHomePath();
  static std::string GetDownloadsPath();
  static std::string GetDocumentsPath();
  static std::string GetCachePath();
  static std::string GetPublicPath();
  static std::string GetLibraryPath();
  static std::string GetMoviesPath();
  static std::string GetMusicPath();
  static std::string GetPicturesPath();
  static std::string GetSharedDocumentsPath();
  static std::string GetSharedDownloadsPath();
  static std::string GetSharedMoviesPath();
  static std::string GetSharedMusicPath();
  static std::string GetSharedPicturesPath();
};

}  // namespace Zorbel
