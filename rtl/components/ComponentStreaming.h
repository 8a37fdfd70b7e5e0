#pragma once
// Stored form descriptions: the published property values of a component and of the components
// it owns, as text that can be written and read back. A component takes part by implementing
// IStreamedProperties; reading a description sets the stored values on components that already
// exist (the root and, by name, the components it owns) between BeginLoading and EndLoading, so
// each is told Loaded afterwards.
//
//   object Form1: TForm
//     object Engine1: TZorbelScriptEngine
//       SearchPaths = (
//         'units/')
//       LibraryBinder = Binder1
//       Scripts = <
//         item
//           DisplayName = 'Hello'
//           AutoStart = True
//         end>
//     end
//   end
//
// Values are 'text' (quotes doubled inside), identifiers (True, False, component names, nil),
// lists of texts in parentheses and collections of items in angle brackets.
#include <string>
#include <string_view>
#include <vector>

#include "rtl/components/Component.h"
#include "rtl/components/Strings.h"

namespace Zorbel::Rtl {

struct TStreamedProperty;
using TStreamedProperties = std::vector<TStreamedProperty>;

struct TStreamedValue {
  enum class TKind { vkText, vkIdent, vkList, vkItems };
  TKind Kind = TKind::vkText;
  std::string Text;                        // vkText, vkIdent
  std::vector<std::string> Lines;          // vkList
  std::vector<TStreamedProperties> Items;  // vkItems

  static TStreamedValue FromText(std::string AText);
  static TStreamedValue FromIdent(std::string AIdent);
  static TStreamedValue FromBoolean(bool AValue);
  static TStreamedValue FromLines(std::vector<std::string> ALines);
  // The value as what a property of that kind takes; EReadError "Invalid property value" for
  // another kind.
  const std::string& AsText() const;
  const std::string& AsIdent() const;
  bool AsBoolean() const;
  const std::vector<std::string>& AsLines() const;
  const std::vector<TStreamedProperties>& AsItems() const;
};

// The lines of a list value and back.
std::vector<std::string> LinesOf(const TStrings& AStrings);
void SetLines(TStrings& AStrings, const std::vector<std::string>& ALines);

struct TStreamedProperty {
  std::string Name;
  TStreamedValue Value;
};

class IStreamedProperties {
 public:
  // Sets one stored property; EReadError "Property %s does not exist" for a name it does not
  // know.
  virtual void ReadProperty(const TStreamedProperty& AProperty) = 0;
  // Appends the stored properties, in order.
  virtual void WriteProperties(TStreamedProperties& AProperties) const = 0;

 protected:
  ~IStreamedProperties() = default;
};

// The description of ARoot and of the components it owns that implement IStreamedProperties.
std::string WriteComponentText(const TComponent& ARoot);
// Sets the stored values of the description on ARoot and its owned components (found by name),
// then tells them Loaded. Errors are EReadError with the line they were found on:
// "line %d: %s"; a text that cannot be read changes nothing, while a value refused half-way
// leaves the values set so far, and no component is told Loaded.
void ReadComponentText(std::string_view AText, TComponent& ARoot);

}  // namespace Zorbel::Rtl
