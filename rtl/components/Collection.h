#pragma once
// Collections: ordered lists of items that the collection creates from its item class, owns and
// frees. An item knows its collection and its position, and freeing an item takes it out.
#include <string>
#include <vector>

#include "rtl/components/Persistent.h"

namespace Zorbel::Rtl {

class TCollection;

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
 public:
  // Joins ACollection (which then owns the item) unless it is none.
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or to none, when its creator owns it again).
  void SetCollection(TCollection* ACollection);

  // Position in the collection, -1 without one. SetIndex moves the item there; EListError for a
  // position outside the collection.
  int Index() const;
  void SetIndex(int AIndex);

  // Identity within the collection: 0, 1, 2, ... in the order the items joined, never reused.
  int ID() const { return FID; }

  // The name shown for the item; the default is the class name and cannot be changed.
  virtual std::string DisplayName() const;
  virtual void SetDisplayName(const std::string& AValue);

 protected:
  // Tells the collection that this item has changed.
  void Changed();

 private:
  friend class TCollection;

  TCollection* FCollection = nullptr;
  int FID = 0;
};

// Creates a new item in ACollection (the item joins it in its constructor).
using TCollectionItemClass = TCollectionItem* (*)(TCollection* ACollection);

template <typename TItem>
TCollectionItemClass CollectionItemClass() {
  return [](TCollection* ACollection) -> TCollectionItem* { return new TItem(ACollection); };
}

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass AItemClass);
  // Frees the items without notifying: the derived parts of the collection are already gone.
  ~TCollection() override;

  TCollectionItem* Add();
  // A new item at AIndex (0 .. Count); EListError for other positions.
  TCollectionItem* Insert(int AIndex);
  // Frees the item at AIndex; EListError for a position outside the collection.
  void Delete(int AIndex);
  void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError "List index out of bounds (%d)" for a position outside the collection.
  TCollectionItem* Items(int AIndex) const;
  // The item with that ID, or none.
  TCollectionItem* FindItemID(int AID) const;

  // The object that owns the collection, none for a free-standing one.
  virtual TPersistent* Owner() const { return nullptr; }

  // Replaces the items by new ones, each assigned from the item at the same position of ASource
  // (a TCollection); other sources go the usual way of Assign.
  void Assign(const TPersistent* ASource) override;

  // Between BeginUpdate and the matching EndUpdate changes are not reported one by one; the last
  // EndUpdate reports one change of the whole collection.
  void BeginUpdate();
  void EndUpdate();

 protected:
  // An item was added, or is about to leave (extracted to another owner or freed). An item that
  // is freed directly, not through Delete or Clear, is already being destroyed then: only its
  // address and position may be used.
  virtual void Notify(TCollectionItem* AItem, TCollectionNotification AAction);
  // AItem has changed, or the collection as a whole when AItem is none.
  virtual void Update(TCollectionItem* AItem);

 private:
  friend class TCollectionItem;

  TCollectionItem* CheckedItem(int AIndex) const;
  void InsertItem(TCollectionItem* AItem);
  void RemoveItem(TCollectionItem* AItem, TCollectionNotification AAction);
  void MoveItem(TCollectionItem* AItem, int AIndex);
  void Changed(TCollectionItem* AItem);

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;  // owned
  int FNextID = 0;
  int FUpdateCount = 0;
};

// A collection that names its owner (a component, for example).
class TOwnedCollection : public TCollection {
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass AItemClass)
      : TCollection(AItemClass), FOwner(AOwner) {}

  TPersistent* Owner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

}  // namespace Zorbel::Rtl
