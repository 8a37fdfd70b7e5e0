/*
 * Converts a tree of components to and from the indented object ... end description text. Writing
 * starts at the root and recurses into each owned component that implements IStreamedProperties,
 * asking it for its properties and formatting each value by its kind. Reading runs in two passes.
 * TDescriptionReader first parses the whole text into a TStreamedObject tree without touching any
 * component. Only then does Apply walk that tree, handing each property to the component's
 * ReadProperty and finding children by name. The TStreamedValue factories, the As accessors and
 * the TStrings helpers are how components build and check the values they exchange.
 */
#include "rtl/components/ComponentStreaming.h"

#include <cctype>

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {
namespace {

// ---- Writing ----

std::string Quoted(std::string_view AText) {
  // Encloses the text in single quotes and doubles each inner quote, so it's becomes 'it''s';
  // ReadText undoes this.
  std::string text = "'";
  for (const char c : AText) text += c == '\'' ? std::string("''") : std::string(1, c);
  return text + "'";
}

// Declared ahead because WriteValue and WriteProperties call each other for collection items.
void WriteProperties(std::string& AOut, const TStreamedProperties& AProperties,
                     const std::string& AIndent);

void WriteValue(std::string& AOut, const TStreamedValue& AValue, const std::string& AIndent) {
  switch (AValue.Kind) {
    case TStreamedValue::TKind::vkText:
      AOut += Quoted(AValue.Text);
      break;
    case TStreamedValue::TKind::vkIdent:
      AOut += AValue.Text;
      break;
    // Each line goes on its own line two spaces deeper, and the closing parenthesis follows the
    // last one directly. So lines a and b under indent "  " give "(\n    'a'\n    'b')", and an
    // empty list is "()".
    case TStreamedValue::TKind::vkList:
      AOut += "(";
      for (const std::string& line : AValue.Lines) AOut += "\n" + AIndent + "  " + Quoted(line);
      AOut += ")";
      break;
    // Each item's properties sit four spaces deeper than the property, between item and end lines,
    // and the closing > follows the last end.
    case TStreamedValue::TKind::vkItems:
      AOut += "<";
      for (const TStreamedProperties& item : AValue.Items) {
        AOut += "\n" + AIndent + "  item\n";
        WriteProperties(AOut, item, AIndent + "    ");
        AOut += AIndent + "  end";
      }
      AOut += ">";
      break;
  }
}

void WriteProperties(std::string& AOut, const TStreamedProperties& AProperties,
                     const std::string& AIndent) {
  for (const TStreamedProperty& property : AProperties) {
    AOut += AIndent + property.Name + " = ";
    WriteValue(AOut, property.Value, AIndent);
    AOut += "\n";
  }
}

void WriteObject(std::string& AOut, const TComponent& AComponent, const std::string& AIndent) {
  // The root's header line is always written; a root that implements no IStreamedProperties just
  // gets no property lines.
  AOut += AIndent + "object " + AComponent.Name() + ": " + AComponent.ClassName() + "\n";
  if (const auto* streamed = dynamic_cast<const IStreamedProperties*>(&AComponent)) {
    TStreamedProperties properties;
    streamed->WriteProperties(properties);
    WriteProperties(AOut, properties, AIndent + "  ");
  }
  // Owned components that do not implement IStreamedProperties are skipped, and so is everything
  // they own.
  for (int i = 0; i < AComponent.ComponentCount(); ++i) {
    const TComponent& owned = *AComponent.Components(i);
    if (dynamic_cast<const IStreamedProperties*>(&owned) != nullptr) {
      WriteObject(AOut, owned, AIndent + "  ");
    }
  }
  AOut += AIndent + "end\n";
}

// ---- Reading ----

struct TStreamedObject {
  std::string Name;
  // The line of the object keyword, kept so that Apply can place errors it finds after parsing has
  // finished.
  int Line = 0;
  TStreamedProperties Properties;
  std::vector<TStreamedObject> Children;
};

// A recursive-descent reader of the description's text.
class TDescriptionReader {
 public:
  explicit TDescriptionReader(std::string_view AText) : FText(AText) {}

  // The description must be exactly one object; anything but blanks after its end is an error.
  TStreamedObject ReadRoot() {
    TStreamedObject root = ReadObject();
    SkipBlanks();
    if (FPos < FText.size()) Fail("text after the last \"end\"");
    return root;
  }

  [[noreturn]] void Fail(const std::string& AMessage) const { FailAt(FLine, AMessage); }
  [[noreturn]] static void FailAt(int ALine, const std::string& AMessage) {
    throw EReadError("line " + std::to_string(ALine) + ": " + AMessage);
  }

 private:
  // Counts each newline it passes, which keeps FLine right for error messages.
  void SkipBlanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
      if (FText[FPos++] == '\n') ++FLine;
    }
  }
  // Names may hold letters, digits, _, . and -, so values such as -5 or 1.5 are read as
  // identifiers.
  static bool IsNameChar(char AChar) {
    return std::isalnum(static_cast<unsigned char>(AChar)) || AChar == '_' || AChar == '.' ||
           AChar == '-';
  }
  std::string ReadName() {
    SkipBlanks();
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsNameChar(FText[FPos])) ++FPos;
    if (FPos == start) Fail("name expected");
    return std::string(FText.substr(start, FPos - start));
  }
  bool NextIs(char AChar) {
    SkipBlanks();
    return FPos < FText.size() && FText[FPos] == AChar;
  }
  void Expect(char AChar) {
    if (!NextIs(AChar)) Fail(std::string("\"") + AChar + "\" expected");
    ++FPos;
  }
  // The next word, without reading it.
  std::string PeekName() {
    // Restoring FPos and FLine lets the caller look ahead without consuming anything. The result
    // is empty at the end of the text or before a character that cannot start a name.
    const std::size_t pos = FPos;
    const int line = FLine;
    SkipBlanks();
    std::string name;
    while (FPos < FText.size() && IsNameChar(FText[FPos])) name += FText[FPos++];
    FPos = pos;
    FLine = line;
    return name;
  }
  void ExpectWord(std::string_view AWord) {
    if (!SameText(ReadName(), AWord)) Fail("\"" + std::string(AWord) + "\" expected");
  }
  std::string ReadText() {
    Expect('\'');
    std::string text;
    for (;;) {
      // A text must close on its own line; a doubled quote reads as one quote, and the next single
      // quote ends the text.
      if (FPos >= FText.size() || FText[FPos] == '\n') Fail("unterminated text");
      const char c = FText[FPos++];
      if (c != '\'') {
        text += c;
      } else if (FPos < FText.size() && FText[FPos] == '\'') {
        text += '\'';
        ++FPos;
      } else {
        return text;
      }
    }
  }

  TStreamedObject ReadObject() {
    ExpectWord("object");
    TStreamedObject object;
    // Taken after the object keyword has been read, so it is that keyword's line.
    object.Line = FLine;
    object.Name = ReadName();
    Expect(':');
    ReadName();  // the class, which names what the component is but is not checked
    // A missing end at the end of the text shows up as "name expected" from ReadProperty, because
    // PeekName then returns an empty word.
    for (std::string word = PeekName(); !SameText(word, "end"); word = PeekName()) {
      if (SameText(word, "object")) {
        object.Children.push_back(ReadObject());
      } else {
        object.Properties.push_back(ReadProperty());
      }
    }
    ExpectWord("end");
    return object;
  }
  TStreamedProperty ReadProperty() {
    TStreamedProperty property;
    property.Name = ReadName();
    Expect('=');
    property.Value = ReadValue();
    return property;
  }
  TStreamedValue ReadValue() {
    // The first character chooses the kind: a quote, a parenthesis or an angle bracket, otherwise
    // an identifier.
    if (NextIs('\'')) return TStreamedValue::FromText(ReadText());
    if (NextIs('(')) {
      ++FPos;
      std::vector<std::string> lines;
      while (!NextIs(')')) lines.push_back(ReadText());
      ++FPos;
      return TStreamedValue::FromLines(std::move(lines));
    }
    if (NextIs('<')) {
      ++FPos;
      TStreamedValue value;
      value.Kind = TStreamedValue::TKind::vkItems;
      // Each item is the word item, then properties, then end; no object may appear inside an
      // item.
      while (!NextIs('>')) {
        ExpectWord("item");
        TStreamedProperties item;
        while (!SameText(PeekName(), "end")) item.push_back(ReadProperty());
        ExpectWord("end");
        value.Items.push_back(std::move(item));
      }
      ++FPos;
      return value;
    }
    return TStreamedValue::FromIdent(ReadName());
  }

  // A view, so the text given to the constructor must outlive the reader.
  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
};

void Apply(const TStreamedObject& AObject, TComponent& AComponent) {
  auto* streamed = dynamic_cast<IStreamedProperties*>(&AComponent);
  // A component that stores no properties may still appear in the description, so that its owned
  // components can be reached, as long as it lists no properties itself.
  if (streamed == nullptr && !AObject.Properties.empty()) {
    TDescriptionReader::FailAt(AObject.Line, "component " + AObject.Name + " stores no properties");
  }
  // An EReadError from ReadProperty, such as an unknown name or a value of the wrong kind, is
  // rethrown with this object's line. Children are applied outside this try, so their messages,
  // already prefixed with their own line, are not wrapped again.
  try {
    for (const TStreamedProperty& property : AObject.Properties) streamed->ReadProperty(property);
  } catch (const EReadError& error) {
    TDescriptionReader::FailAt(AObject.Line, error.Message());
  }
  for (const TStreamedObject& child : AObject.Children) {
    // Children are looked up by name among this component's owned components; none is created.
    TComponent* owned = AComponent.FindComponent(child.Name);
    if (owned == nullptr)
      TDescriptionReader::FailAt(child.Line, "component " + child.Name + " not found");
    Apply(child, *owned);
  }
}

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

}  // namespace

TStreamedValue TStreamedValue::FromText(std::string AText) {
  TStreamedValue value;
  value.Text = std::move(AText);
  return value;
}
TStreamedValue TStreamedValue::FromIdent(std::string AIdent) {
  TStreamedValue value = FromText(std::move(AIdent));
  value.Kind = TKind::vkIdent;
  return value;
}
// Stored as the identifiers True or False; AsBoolean accepts them in any case.
TStreamedValue TStreamedValue::FromBoolean(bool AValue) {
  return FromIdent(AValue ? "True" : "False");
}
TStreamedValue TStreamedValue::FromLines(std::vector<std::string> ALines) {
  TStreamedValue value;
  value.Kind = TKind::vkList;
  value.Lines = std::move(ALines);
  return value;
}

const std::string& TStreamedValue::AsText() const {
  if (Kind != TKind::vkText) InvalidValue();
  return Text;
}
const std::string& TStreamedValue::AsIdent() const {
  if (Kind != TKind::vkIdent) InvalidValue();
  return Text;
}
bool TStreamedValue::AsBoolean() const {
  if (Kind == TKind::vkIdent && SameText(Text, "True")) return true;
  if (Kind == TKind::vkIdent && SameText(Text, "False")) return false;
  InvalidValue();
}
const std::vector<std::string>& TStreamedValue::AsLines() const {
  if (Kind != TKind::vkList) InvalidValue();
  return Lines;
}
const std::vector<TStreamedProperties>& TStreamedValue::AsItems() const {
  if (Kind != TKind::vkItems) InvalidValue();
  return Items;
}

std::vector<std::string> LinesOf(const TStrings& AStrings) {
  std::vector<std::string> lines;
  for (int i = 0; i < AStrings.Count(); ++i) lines.push_back(AStrings.Strings(i));
  return lines;
}

void SetLines(TStrings& AStrings, const std::vector<std::string>& ALines) {
  AStrings.Clear();
  for (const std::string& line : ALines) AStrings.Add(line);
}

std::string WriteComponentText(const TComponent& ARoot) {
  std::string text;
  WriteObject(text, ARoot, "");
  return text;
}

void ReadComponentText(std::string_view AText, TComponent& ARoot) {
  // The whole text is parsed before BeginLoading, so a syntax error throws with no component
  // touched. Once Apply starts, a failure cancels loading and rethrows. EndLoading runs only when
  // every value was accepted.
  const TStreamedObject root = TDescriptionReader(AText).ReadRoot();
  ARoot.BeginLoading();
  try {
    Apply(root, ARoot);
  } catch (...) {
    ARoot.CancelLoading();
    throw;
  }
  ARoot.EndLoading();
}

}  // namespace Zorbel::Rtl
