/*
 * Keeps ordered lists of heap items that a collection creates through its item-class function and
 * owns. An item joins from its own constructor through InsertItem and leaves through RemoveItem
 * when it changes collection or is destroyed. Each add, removal or move ends in Changed, which
 * reaches Update only outside a BeginUpdate/EndUpdate bracket, so Clear and Assign report one
 * change in all.
 */
#include "rtl/components/Collection.h"

#include <algorithm>

#include "rtl/system/Exceptions.h"
#include "rtl/system/ListIndexError.h"

namespace Zorbel::Rtl {
namespace {

// Holds a collection's updates back while it lives, also when an error leaves the scope.
class TUpdateScope {
 public:
  explicit TUpdateScope(TCollection& ACollection) : FCollection(ACollection) {
    FCollection.BeginUpdate();
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
  ~TUpdateScope() { FCollection.EndUpdate(); }

 private:
  TCollection& FCollection;
};

}  // namespace

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

TCollectionItem::~TCollectionItem() {
  // Leaving with cnDeleting here happens only for an item freed directly: Delete and the
  // collection's destructor clear FCollection first, so this branch is skipped for them.
  if (FCollection != nullptr) FCollection->RemoveItem(this, TCollectionNotification::cnDeleting);
}

void TCollectionItem::SetCollection(TCollection* ACollection) {
  if (ACollection == FCollection) return;
  if (FCollection != nullptr) {
    FCollection->RemoveItem(this, TCollectionNotification::cnExtracting);
  }
  if (ACollection != nullptr) ACollection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int AIndex) {
  if (FCollection != nullptr) FCollection->MoveItem(this, AIndex);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::string&) {}

void TCollectionItem::Changed() {
  if (FCollection != nullptr) FCollection->Changed(this);
}

TCollection::TCollection(TCollectionItemClass AItemClass) : FItemClass(AItemClass) {
  if (FItemClass == nullptr) throw EArgumentException("A collection needs an item class");
}

TCollection::~TCollection() {
  for (TCollectionItem* item : FItems) {
    // Clearing the back pointer first keeps the item's destructor from calling RemoveItem, which
    // would erase from FItems inside this loop and call Notify on a collection being destroyed.
    item->FCollection = nullptr;
    delete item;
  }
}

TCollectionItem* TCollection::Add() { return FItemClass(this); }

TCollectionItem* TCollection::Insert(int AIndex) {
  // Checked against the old Count, before Add. Example: with 2 items, Insert(0) appends at 2 and
  // MoveItem moves it to 0; Insert(2) appends at 2 and MoveItem returns at once.
  if (AIndex < 0 || AIndex > Count()) ListIndexError(AIndex);
  TCollectionItem* item = Add();
  MoveItem(item, AIndex);
  return item;
}

void TCollection::Delete(int AIndex) {
  TCollectionItem* item = CheckedItem(AIndex);
  // RemoveItem notifies while the item is still whole and clears its FCollection, so its
  // destructor does not remove it again.
  RemoveItem(item, TCollectionNotification::cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // The scope folds the one Changed per removed item into a single report when it ends.
  TUpdateScope update(*this);
  while (!FItems.empty()) Delete(Count() - 1);
}

TCollectionItem* TCollection::Items(int AIndex) const { return CheckedItem(AIndex); }

TCollectionItem* TCollection::FindItemID(int AID) const {
  const auto found = std::find_if(FItems.begin(), FItems.end(),
                                  [AID](const TCollectionItem* item) { return item->FID == AID; });
  return found == FItems.end() ? nullptr : *found;
}

void TCollection::Assign(const TPersistent* ASource) {
  const auto* source = dynamic_cast<const TCollection*>(ASource);
  if (source == nullptr) {
    TPersistent::Assign(ASource);
    return;
  }
  // Assigning to itself would clear the source before copying it.
  if (source == this) return;
  // Clear opens its own nested scope, so only this outer one brings the count to zero and reports.
  TUpdateScope update(*this);
  Clear();
  for (const TCollectionItem* item : source->FItems) Add()->Assign(item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An unmatched EndUpdate leaves the count at 0 and reports nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(nullptr);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Update(TCollectionItem*) {}

TCollectionItem* TCollection::CheckedItem(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ListIndexError(AIndex);
  return FItems[static_cast<std::size_t>(AIndex)];
}

void TCollection::InsertItem(TCollectionItem* AItem) {
  FItems.push_back(AItem);
  AItem->FCollection = this;
  // FNextID only grows, so IDs stay unique after deletions.
  AItem->FID = FNextID++;
  Notify(AItem, TCollectionNotification::cnAdded);
  Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* AItem, TCollectionNotification AAction) {
  // Notify comes before the erase, so the item still has its position during the notification.
  Notify(AItem, AAction);
  FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
  AItem->FCollection = nullptr;
  Changed(nullptr);
}

void TCollection::MoveItem(TCollectionItem* AItem, int AIndex) {
  const int current = AItem->Index();
  if (AIndex == current) return;
  // Checked with AItem still in the list, so AIndex must be 0 .. Count - 1. Example: A, B, C,
  // moving A to 2: erase gives B, C, insert gives B, C, A.
  CheckedItem(AIndex);
  FItems.erase(FItems.begin() + current);
  FItems.insert(FItems.begin() + AIndex, AItem);
  Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* AItem) {
  if (FUpdateCount == 0) Update(AItem);
}

}  // namespace Zorbel::Rtl
