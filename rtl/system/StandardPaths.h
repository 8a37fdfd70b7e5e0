#pragma once
// The user's and the system's standard folders, found the way the freedesktop.org base-directory
// and user-directory conventions describe. Every call reads the environment anew. The results
// carry no trailing delimiter (IncludeTrailingPathDelimiter of rtl/FilePath.h adds one); a folder
// that cannot be determined is the empty text.
//
//   GetUserHomePath            $HOME, else the home folder of the account
//   GetHomePath                $XDG_DATA_HOME, else ~/.local/share (per-user application data)
//   GetCachePath               $XDG_CACHE_HOME, else ~/.cache
//   GetDocumentsPath           XDG_DOCUMENTS_DIR, else ~/Documents
//   GetDownloadsPath           XDG_DOWNLOAD_DIR, else ~/Downloads
//   GetMusicPath               XDG_MUSIC_DIR, else ~/Music
//   GetPicturesPath            XDG_PICTURES_DIR, else ~/Pictures
//   GetMoviesPath              XDG_VIDEOS_DIR, else ~/Videos
//   GetPublicPath              the first folder of $XDG_DATA_DIRS, else /usr/local/share
//                              (application data shared by all users)
//   GetShared...Path           XDG_PUBLICSHARE_DIR, else ~/Public: the desktop's folder for
//                              sharing with other users, the nearest thing to shared documents,
//                              downloads, music, pictures and videos folders
//   GetLibraryPath             the program's folder, where the application keeps its own files
//   GetProgramPath             the folder of the running executable
//
// An XDG_*_DIR is taken from the environment when set there, otherwise from user-dirs.dirs in
// $XDG_CONFIG_HOME (else ~/.config).
#include <string>

namespace Zorbel::Rtl {

struct TStandardPaths {
  static std::string GetUserHomePath();
  static std::string GetHomePath();
  static std::string GetCachePath();
  static std::string GetDocumentsPath();
  static std::string GetDownloadsPath();
  static std::string GetMusicPath();
  static std::string GetPicturesPath();
  static std::string GetMoviesPath();
  static std::string GetPublicPath();
  static std::string GetSharedDocumentsPath();
  static std::string GetSharedDownloadsPath();
  static std::string GetSharedMusicPath();
  static std::string GetSharedPicturesPath();
  static std::string GetSharedMoviesPath();
  static std::string GetLibraryPath();
  static std::string GetProgramPath();
};

}  // namespace Zorbel::Rtl
