#pragma once
// Host types registered for the facade tests, and a scratch folder for unit files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "rtl/binding/Binding.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/Set.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel::Testing {

enum class TColorKind { ckRed, ckGreen, ckBlue };
using TColorKinds = Rtl::TSet<TColorKind>;
// An enumeration nobody registers: its set gets an enumeration of its own.
enum class TFlavour { flSweet, flSour };
using TFlavours = Rtl::TSet<TFlavour>;

struct TPaintPoint {
  int32_t X = 0;
};

class IPaintListener : public Rtl::IInterface {
 public:
  ZORBEL_INTERFACE(Rtl::IInterface, "{6B1C2D3E-4F5A-4B6C-8D7E-9F0A1B2C3D4E}")
  virtual void Painted() = 0;
};

class TPainter : public Rtl::TObject {};
class TLonePainter : public Rtl::TObject {};

// Binds the types once; later calls do nothing.
inline void BindPaintTypes() {
  static const bool bound = [] {
    Rtl::BindEnum<TColorKind>("My.Units.TColorKind", {"ckRed", "ckGreen", "ckBlue"});
    Rtl::BindSet<TColorKinds>("My.Units.TColorKinds");
    Rtl::BindEnum<TFlavour>("Kitchen.TFlavour", {"flSweet", "flSour"});
    Rtl::BindSet<TFlavours>("My.Units.TFlavours");
    Rtl::BindRecord<TPaintPoint>("My.Units.TPaintPoint").Field("X", &TPaintPoint::X);
    Rtl::BindInterface<IPaintListener>("My.Paint.IPaintListener")
        .Method("Painted", &IPaintListener::Painted);
    Rtl::BindClass<TPainter>("My.Paint.TPainter");
    Rtl::BindClass<TLonePainter>("TLonePainter");
    return true;
  }();
  (void)bound;
}

// A folder of its own under the system's temporary folder, removed with the object.
class TScratchFolder {
 public:
  explicit TScratchFolder(std::string_view AName)
      : FPath(std::filesystem::temp_directory_path() /
              ("zorbel-parser-" + std::string(AName) + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }

  // Writes the file (creating subfolders) and returns its path.
  std::string Write(const std::string& ARelative, std::string_view AText) const {
    const std::filesystem::path path = FPath / ARelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << AText;
    return path.string();
  }
  // The folder (or a subfolder) with a trailing separator, as search paths are given.
  std::string Folder(const std::string& ARelative = "") const {
    return ((FPath / ARelative) / "").string();
  }

 private:
  std::filesystem::path FPath;
};

// Loads the text as a program or unit read from a stream.
inline TZorbelScriptUnit* LoadText(TZorbelScriptParserDelphi& AParser, std::string_view AText,
                                   std::string_view ASourceName = "main.pas") {
  Rtl::TStringStream stream{std::string(AText)};
  return AParser.LoadUnitFromStream(stream, ASourceName);
}

}  // namespace Zorbel::Testing
