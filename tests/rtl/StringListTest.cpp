/*
 * Exercises TStringList through its public calls: sorting and duplicate rules, case sensitivity in
 * lookups and ordering, index errors, splitting and joining text at line breaks and delimiters,
 * name=value access, objects attached to lines, and saving and loading files. Two helpers turn a
 * list into a std::vector for whole-list comparisons and fill a list from literals. The file tests
 * run inside a temporary folder that the fixture creates before each test and removes after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/components/StringList.h"

namespace Zorbel::Rtl {
namespace {

// Reads every line by index through Count and Strings, so a comparison checks both order and
// content; an empty list gives an empty vector.
std::vector<std::string> Lines(const TStrings& AList) {
  std::vector<std::string> lines;
  for (int i = 0; i < AList.Count(); ++i) lines.push_back(AList.Strings(i));
  return lines;
}

// Appends each literal in argument order with Add; callers use it on unsorted lists, so the lines
// keep that order.
void AddLines(TStrings& AList, std::initializer_list<const char*> ALines) {
  for (const char* line : ALines) AList.Add(line);
}

// Each case adds the same four lines to a sorted list. "banana" matches "Banana" because
// comparison ignores case by default, so dupIgnore keeps only the first one and Add returns the
// index of the existing line, while dupAccept inserts the new line right after its equal.
TEST(StringList, SortedListsHandleDuplicatesAsTold) {
  struct TCase {
    TDuplicates Duplicates;
    std::vector<std::string> Expected;
  };
  for (const auto& [duplicates, expected] : {
           TCase{TDuplicates::dupIgnore, {"apple", "Banana", "cherry"}},
           TCase{TDuplicates::dupAccept, {"apple", "Banana", "banana", "cherry"}},
       }) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(duplicates);
    list.Add("cherry");
    list.Add("Banana");
    list.Add("apple");
    const int index = list.Add("banana");
    EXPECT_EQ(Lines(list), expected);
    EXPECT_EQ(list.Strings(index), duplicates == TDuplicates::dupIgnore ? "Banana" : "banana");
  }

  TStringList strict;
  strict.SetSorted(true);
  strict.SetDuplicates(TDuplicates::dupError);
  strict.Add("a");
  // With dupError, Add throws EListError on a case-insensitive match and leaves the list as it
  // was, so Count stays 1.
  try {
    strict.Add("A");
    FAIL() << "duplicate accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(strict.Count(), 1);
}

TEST(StringList, SortedListsOnlyPlaceLinesThemselves) {
  TStringList list;
  AddLines(list, {"b", "a"});
  // Turning Sorted on reorders the lines already in the list at once.
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
  // While the list is sorted, Insert at a chosen position and SetStrings both throw EListError,
  // because the sort alone decides where a line goes; turning Sorted off allows Insert again and
  // keeps the current order.
  EXPECT_THROW(list.Insert(0, "c"), EListError);
  try {
    list.SetStrings(0, "z");
    FAIL() << "line replaced in a sorted list";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
  }
  list.SetSorted(false);
  list.Insert(0, "c");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(StringList, CaseSensitivityDecidesLookupAndOrder) {
  TStringList list;
  AddLines(list, {"b", "B", "a"});
  // IndexOf ignores case by default and scans from the start, so "A" finds "a" at index 2; a line
  // that is not present gives -1.
  EXPECT_EQ(list.IndexOf("A"), 2);
  EXPECT_EQ(list.IndexOf("missing"), -1);
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "B"}));  // stable among equals
  int index = -1;
  // Find searches the sorted list and ignores case, so "B" matches the "b" at index 1, the first
  // of the two equal lines.
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("ab", index));
  EXPECT_EQ(index, 1);

  // Switching case sensitivity on a sorted list re-sorts it in byte order, so upper-case "B" moves
  // before the lower-case letters and IndexOf no longer matches "A" to "a".
  list.SetCaseSensitive(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(list.IndexOf("b"), 2);
  EXPECT_EQ(list.IndexOf("A"), -1);
}

TEST(StringList, BadPositionsFailWithTheListError) {
  TStringList list;
  AddLines(list, {"a", "b"});
  // Runs the action and expects EListError with the bad index in its message; an action that does
  // not throw records a failure but lets the remaining checks run.
  const auto expectIndexError = [](auto action, int index) {
    try {
      action();
      ADD_FAILURE() << "no error for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  };
  expectIndexError([&] { list.Strings(2); }, 2);
  expectIndexError([&] { list.Strings(-1); }, -1);
  expectIndexError([&] { list.Objects(2); }, 2);
  expectIndexError([&] { list.Delete(2); }, 2);
  // Insert accepts Count as a position, which appends, but rejects Count+1, so 3 fails on a
  // two-line list while 2 succeeds below.
  expectIndexError([&] { list.Insert(3, "x"); }, 3);
  // Names checks its index like Strings does, even far past the end.
  expectIndexError([&] { list.Names(5); }, 5);
  list.Insert(2, "c");  // the end is a valid place to insert
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithLineBreak) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Lines;
  };
  // SetText ends a line at \r\n, at \n and at a lone \r. A final break adds no empty line, "\n\n"
  // gives two empty lines, and "\r\r\n" reads as a lone \r and then \r\n, which leaves one empty
  // line between "a" and "b".
  for (const auto& [text, lines] : {
           TCase{"", {}},
           TCase{"a", {"a"}},
           TCase{"a\n", {"a"}},
           TCase{"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
           TCase{"\n\n", {"", ""}},
           TCase{"a\r\r\nb", {"a", "", "b"}},
       }) {
    TStringList list;
    list.SetText(text);
    EXPECT_EQ(Lines(list), lines) << text;
  }
  TStringList list;
  AddLines(list, {"x", "y"});
  // Text ends every line with LineBreak, the last line included; the default break is "\n" and
  // SetLineBreak changes it.
  EXPECT_EQ(list.Text(), "x\ny\n");
  list.SetLineBreak("\r\n");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, DelimitedTextQuotesWhatWouldNotSurviveSplitting) {
  struct TCase {
    std::vector<std::string> Lines;
    const char* CommaText;
  };
  // Each row checks both directions. CommaText quotes a line that holds a space, a quote or a
  // comma and doubles inner quotes. An empty line becomes nothing between commas, a single empty
  // line is written as "" so that it does not read back as an empty list, and parsing the text
  // gives the same lines back.
  for (const auto& [lines, commaText] : {
           TCase{{"a", "b c", "d\"e", "", "f,g"}, R"(a,"b c","d""e",,"f,g")"},
           TCase{{""}, R"("")"},
           TCase{{"", ""}, ","},
           TCase{{}, ""},
       }) {
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    EXPECT_EQ(list.CommaText(), commaText);
    TStringList parsed;
    parsed.SetCommaText(commaText);
    EXPECT_EQ(Lines(parsed), lines) << commaText;
  }

  TStringList list;
  // Without StrictDelimiter, unquoted spaces and tabs also split lines and the whitespace around
  // items is dropped. A quoted part keeps its comma and spaces, and a quote with no closing quote
  // takes the rest of the text.
  list.SetCommaText("  one two ,three,\t\"four ,five\" ,\"unterminated");
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"one", "two", "three", "four ,five", "unterminated"}));

  // With StrictDelimiter only ';' splits, so spaces stay inside lines and two delimiters in a row
  // give an empty line; DelimitedText writes the same text back without quoting the spaces.
  list.SetDelimiter(';');
  list.SetStrictDelimiter(true);
  list.SetDelimitedText("a b;;c ");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a b", "", "c "}));
  EXPECT_EQ(list.DelimitedText(), "a b;;c ");
}

TEST(StringList, ValuesByName) {
  TStringList list;
  AddLines(list, {"Path=/usr", "plain", "Empty=", "key=a=b"});
  // Name lookup ignores case and splits at the first '=', so "key=a=b" has the value "a=b"; a line
  // without '=' has an empty name and value and is not found by its own text.
  EXPECT_EQ(list.Values("PATH"), "/usr");
  EXPECT_EQ(list.Values("key"), "a=b");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.IndexOfName("empty"), 2);

  // SetValues replaces the first matching line and writes the name in the spelling passed to it
  // ("path"), appends name=value when nothing matches, and deletes the line when the new value is
  // empty.
  list.SetValues("path", "/opt");
  list.SetValues("new", "1");
  list.SetValues("Empty", "");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"path=/opt", "plain", "key=a=b", "new=1"}));
}

TEST(StringList, ObjectsTravelWithTheirLines) {
  TObject first, second;
  TStringList list;
  list.AddObject("b", &first);
  list.AddObject("a", &second);
  list.Add("c");
  // Sorting moves each object along with its line, and a line added without an object reports
  // nullptr.
  list.SetSorted(true);
  EXPECT_EQ(list.Objects(0), &second);
  EXPECT_EQ(list.Objects(1), &first);
  EXPECT_EQ(list.Objects(2), nullptr);
  EXPECT_EQ(list.IndexOfObject(&first), 1);

  TStringList copy;
  // Assign copies the lines together with their object pointers, so the copy refers to the same
  // TObject instances.
  copy.Assign(&list);
  EXPECT_EQ(Lines(copy), Lines(list));
  EXPECT_EQ(copy.Objects(0), &second);
  // AddStrings given the list itself appends its three current lines once, so Count ends at 6.
  copy.AddStrings(copy);
  EXPECT_EQ(copy.Count(), 6);
}

// Gives each test a folder under the system temp directory that is named with the process id, so
// separate test processes do not share files; TearDown removes the folder and everything in it.
class StringListFileTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("zorbel-stringlist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::filesystem::path Folder;
};

TEST_F(StringListFileTest, SavesAndLoadsFiles) {
  const std::string file = (Folder / "lines.txt").string();
  TStringList list;
  AddLines(list, {"program demo;", "ünïcode", ""});
  // A line with non-ASCII text and an empty last line must come back unchanged after a save and a
  // load.
  list.SaveToFile(file);

  TStringList loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(Lines(loaded), Lines(list));

  // Overwrites the file with a UTF-8 byte order mark followed by CRLF breaks and no final break;
  // LoadFromFile drops the mark and splits at \r\n, so neither the mark nor \r shows up in the
  // lines.
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF"
                                           "first\r\nsecond";
  loaded.LoadFromFile(file);
  EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"first", "second"}));
}

TEST_F(StringListFileTest, MissingFilesAndFoldersFailToOpen) {
  TStringList list;
  AddLines(list, {"kept"});
  // Both a missing file and a path that names a folder must throw EFOpenError with a message that
  // starts with the quoted path, and the failed loads leave the list's lines untouched.
  for (const auto& name : {(Folder / "missing.txt").string(), Folder.string()}) {
    try {
      list.LoadFromFile(name);
      ADD_FAILURE() << name;
    } catch (const EFOpenError& e) {
      EXPECT_TRUE(e.Message().starts_with("Cannot open file \"" + name + "\". ")) << e.Message();
    }
  }
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"kept"}));
  // Saving into a folder that does not exist throws EFCreateError and does not create the folder
  // first.
  EXPECT_THROW(list.SaveToFile((Folder / "no" / "such.txt").string()), EFCreateError);
}

}  // namespace
}  // namespace Zorbel::Rtl
