/*
 * Stores lines with their objects in a vector. When Sorted, the vector is kept in order under
 * CompareStrings so that Find can binary-search it, and InsertObject and Put, which place a line
 * by position, are refused.
 */
#include "rtl/components/StringList.h"

#include <algorithm>
#include <utility>

#include "rtl/system/Exceptions.h"
#include "rtl/system/ListIndexError.h"

namespace Zorbel::Rtl {

void TStringList::InsertObject(int AIndex, std::string AString, TObject* AObject) {
  CheckNotSorted();
  // Count itself is allowed and appends.
  if (AIndex < 0 || AIndex > Count()) ListIndexError(AIndex);
  FItems.insert(FItems.begin() + AIndex, TStringItem{std::move(AString), AObject});
}

void TStringList::Delete(int AIndex) {
  // Called only for its bounds check.
  Item(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

int TStringList::AddObject(std::string AString, TObject* AObject) {
  if (!FSorted) return TStrings::AddObject(std::move(AString), AObject);
  int index = 0;
  // Find leaves index at the first equal line or at the insertion point, so a new line can go
  // straight there.
  if (Find(AString, index)) {
    switch (FDuplicates) {
      // The new line and its object are dropped, and the existing line's position is returned.
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EListError("String list does not allow duplicates");
      // Example: adding b to a, b, b, c finds index 1, steps past both b's to 3, inserts there and
      // returns 3.
      case TDuplicates::dupAccept:
        // After its equals, so that equal lines keep the order in which they came.
        while (index < Count() && CompareStrings(FItems[index].String, AString) == 0) ++index;
        break;
    }
  }
  FItems.insert(FItems.begin() + index, TStringItem{std::move(AString), AObject});
  return index;
}

int TStringList::IndexOf(std::string_view AString) const {
  if (!FSorted) return TStrings::IndexOf(AString);
  int index = 0;
  return Find(AString, index) ? index : -1;
}

void TStringList::SetCaseSensitive(bool AValue) {
  // A different comparison can change the order, so a sorted list is sorted again.
  if (AValue == CaseSensitive()) return;
  TStrings::SetCaseSensitive(AValue);
  if (FSorted) Sort();
}

void TStringList::SetSorted(bool AValue) {
  // Only switching on sorts; switching off keeps the present order.
  if (AValue && !FSorted) Sort();
  FSorted = AValue;
}

bool TStringList::Find(std::string_view AString, int& AIndex) const {
  // Meaningful only while the list is sorted under the current CaseSensitive, which lower_bound
  // requires.
  const auto found = std::lower_bound(FItems.begin(), FItems.end(), AString,
                                      [this](const TStringItem& item, std::string_view s) {
                                        return CompareStrings(item.String, s) < 0;
                                      });
  AIndex = static_cast<int>(found - FItems.begin());
  return found != FItems.end() && CompareStrings(found->String, AString) == 0;
}

void TStringList::Sort() {
  // stable_sort keeps lines that compare equal in their previous order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TStringItem& a, const TStringItem& b) {
                     return CompareStrings(a.String, b.String) < 0;
                   });
}

void TStringList::Put(int AIndex, std::string AString) {
  CheckNotSorted();
  Item(AIndex).String = std::move(AString);
}

const TStringList::TStringItem& TStringList::Item(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ListIndexError(AIndex);
  return FItems[static_cast<std::size_t>(AIndex)];
}

TStringList::TStringItem& TStringList::Item(int AIndex) {
  // Shares the const version's bounds check.
  return const_cast<TStringItem&>(std::as_const(*this).Item(AIndex));
}

void TStringList::CheckNotSorted() const {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
}

}  // namespace Zorbel::Rtl
