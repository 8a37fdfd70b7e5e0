#pragma once
// The string list: lines held in order, or kept sorted with a choice about duplicates.
#include <string>
#include <string_view>
#include <vector>

#include "rtl/components/Strings.h"

namespace Zorbel::Rtl {

// What adding a line that is already in a sorted list does: nothing (the existing position is
// returned), add it after its equals, or fail with EListError.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  // On a sorted list only Add and AddObject may place lines; Insert, InsertObject and SetStrings
  // fail with EListError "Operation not allowed on sorted list".
  void InsertObject(int AIndex, std::string AString, TObject* AObject) override;
  void Delete(int AIndex) override;
  void Clear() override { FItems.clear(); }
  int AddObject(std::string AString, TObject* AObject) override;
  int IndexOf(std::string_view AString) const override;
  void SetCaseSensitive(bool AValue) override;

  // Sorting orders the lines (stable, under CaseSensitive) and keeps new ones in order.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue);
  // Applies to sorted lists only.
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
  // Binary search of a sorted list: true when the line is there; AIndex is its first position, or
  // where it would be inserted.
  bool Find(std::string_view AString, int& AIndex) const;
  void Sort();

 protected:
  const std::string& Get(int AIndex) const override { return Item(AIndex).String; }
  TObject* GetObject(int AIndex) const override { return Item(AIndex).Object; }
  void Put(int AIndex, std::string AString) override;
  void PutObject(int AIndex, TObject* AObject) override { Item(AIndex).Object = AObject; }

 private:
  struct TStringItem {
    std::string String;
    TObject* Object = nullptr;
  };

  const TStringItem& Item(int AIndex) const;
  TStringItem& Item(int AIndex);
  void CheckNotSorted() const;

  std::vector<TStringItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

}  // namespace Zorbel::Rtl
