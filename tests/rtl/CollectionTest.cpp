/*
 * Exercises the item collection through a test collection whose items carry a name and count their
 * destructions, and whose notification and update hooks append text to a journal. Each test starts
 * from three items named a, b and c, with an empty journal and a zeroed destruction count, then
 * checks names, indexes, IDs, ownership and the exact journal sequence. The journals show the
 * order the collection follows: a notification naming the item's position comes first, then the
 * update for the whole collection, and a rename adds an update for that single item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/components/Collection.h"
#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {
namespace {

class TNamedItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  // Destroyed is shared by all instances and all tests, so the fixture resets it after building
  // its own items.
  ~TNamedItem() override { ++Destroyed; }

  std::string DisplayName() const override { return FName; }
  void SetDisplayName(const std::string& AValue) override {
    FName = AValue;
    // Changed is what makes the collection journal "update <name>"; inside a BeginUpdate block
    // this single-item update never reaches the journal, as the last test shows.
    Changed();
  }
  void Assign(const TPersistent* ASource) override {
    if (const auto* item = dynamic_cast<const TNamedItem*>(ASource)) {
      FName = item->FName;
    } else {
      // Any other source goes to the base, which the Assign test expects to raise EConvertError
      // for a plain item.
      TCollectionItem::Assign(ASource);
    }
  }

  static inline int Destroyed = 0;

 private:
  std::string FName;
};

// Records its notifications with the item's position ("added #3", "deleting #1", "extracting
// #0"), and its updates as "update <name>" or "update all".
class TJournalCollection : public TOwnedCollection {
 public:
  explicit TJournalCollection(TPersistent* AOwner = nullptr)
      : TOwnedCollection(AOwner, CollectionItemClass<TNamedItem>()) {}

  TNamedItem* Add(const std::string& AName) {
    // The base Add journals "added #n" and "update all" before the name is set, so adding d at
    // position 2 yields "added #2", "update all", "update d".
    auto* item = static_cast<TNamedItem*>(TCollection::Add());
    item->SetDisplayName(AName);
    return item;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < Count(); ++i) names.push_back(Items(i)->DisplayName());
    return names;
  }

  std::vector<std::string> Journal;

 protected:
  // An item being freed has lost its derived part already: only its position is asked for.
  void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override {
    // The action value indexes this array, so its order has to match the numeric values of
    // TCollectionNotification.
    static const char* const Actions[] = {"added", "extracting", "deleting"};
    Journal.push_back(std::string(Actions[static_cast<int>(AAction)]) + " #" +
                      std::to_string(AItem->Index()));
  }
  void Update(TCollectionItem* AItem) override {
    Journal.push_back("update " + (AItem != nullptr ? AItem->DisplayName() : "all"));
  }
};

class CollectionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The items get IDs 0, 1 and 2, which the first test relies on.
    for (const char* name : {"a", "b", "c"}) Items.Add(name);
    // Clearing after the adds keeps their notifications out of every test's expected journal.
    Items.Journal.clear();
    TNamedItem::Destroyed = 0;
  }

  TJournalCollection Items;
};

TEST_F(CollectionTest, ItemsKeepTheirIdsWhileTheirIndexesFollowThePosition) {
  Items.Delete(1);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(TNamedItem::Destroyed, 1);
  EXPECT_EQ(Items.Items(1)->Index(), 1);
  // Deleting b shifts c from index 2 to 1, but c keeps ID 2.
  EXPECT_EQ(Items.Items(1)->ID(), 2);
  EXPECT_EQ(Items.Add("d")->ID(), 3);  // IDs are never reused
  EXPECT_EQ(Items.FindItemID(2), Items.Items(1));
  EXPECT_EQ(Items.FindItemID(1), nullptr);
  EXPECT_EQ(Items.Journal, (std::vector<std::string>{"deleting #1", "update all", "added #2",
                                                     "update all", "update d"}));
}

TEST_F(CollectionTest, InsertAndSetIndexMoveItems) {
  // Insert(0) creates an unnamed item in front and shifts the others up by one.
  Items.Insert(0);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"", "a", "b", "c"}));
  Items.Items(0)->SetDisplayName("z");
  // SetIndex moves the item to the new position: z goes from 0 to the end, then from 3 back to 1.
  Items.Items(0)->SetIndex(3);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "b", "c", "z"}));
  Items.Items(3)->SetIndex(1);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "z", "b", "c"}));
}

TEST_F(CollectionTest, BadPositionsFailWithTheListError) {
  // ADD_FAILURE instead of FAIL lets the lambda return, so the remaining cases still run.
  const auto expectIndexError = [](auto action, int index) {
    try {
      action();
      ADD_FAILURE() << "no error for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  };
  expectIndexError([&] { Items.Items(3); }, 3);
  expectIndexError([&] { Items.Items(-1); }, -1);
  expectIndexError([&] { Items.Delete(3); }, 3);
  expectIndexError([&] { Items.Insert(4); }, 4);
  // With three items the highest valid index is 2.
  expectIndexError([&] { Items.Items(0)->SetIndex(3); }, 3);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CollectionTest, FreeingAnItemTakesItOut) {
  TCollectionItem* b = Items.Items(1);
  // Deleting the item directly journals exactly what Delete(1) would.
  delete b;
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Items.Journal, (std::vector<std::string>{"deleting #1", "update all"}));
}

TEST_F(CollectionTest, ItemsMoveBetweenCollections) {
  TJournalCollection other;
  TCollectionItem* b = Items.Items(1);
  // Moving is journaled as extracting rather than deleting, and no item is destroyed.
  b->SetCollection(&other);
  EXPECT_EQ(b->Collection(), &other);
  EXPECT_EQ(Items.Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(other.Names(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Items.Journal, (std::vector<std::string>{"extracting #1", "update all"}));
  EXPECT_EQ(TNamedItem::Destroyed, 0);
}

TEST_F(CollectionTest, TheCollectionFreesItsItems) {
  {
    TJournalCollection owned;
    owned.Add("x");
    owned.Add("y");
  }
  EXPECT_EQ(TNamedItem::Destroyed, 2);
  Items.Clear();
  EXPECT_EQ(Items.Count(), 0);
  // Two items of the inner collection plus the three fixture items make five.
  EXPECT_EQ(TNamedItem::Destroyed, 5);
  // Clear reports the deletions one by one, and the change of the whole collection once.
  EXPECT_EQ(Items.Journal,
            (std::vector<std::string>{"deleting #2", "deleting #1", "deleting #0", "update all"}));
}

TEST_F(CollectionTest, AssignCopiesItemByItem) {
  TPersistent owner;
  TJournalCollection copy(&owner);
  copy.Add("old");
  // The three copies replace the old item, and the target keeps its own owner.
  copy.Assign(&Items);
  EXPECT_EQ(copy.Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(copy.Owner(), &owner);
  EXPECT_EQ(Items.Owner(), nullptr);

  TCollectionItem plain(nullptr);
  try {
    Items.Items(0)->Assign(&plain);
    FAIL() << "assigned a plain item";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot assign a " + plain.ClassName() + " to a " + Items.Items(0)->ClassName());
  }
  EXPECT_THROW(Items.Assign(nullptr), EConvertError);
}

TEST_F(CollectionTest, UpdatesAreHeldBackUntilTheLastEndUpdate) {
  Items.BeginUpdate();
  Items.BeginUpdate();
  Items.Items(0)->SetDisplayName("x");
  // The deletion notification is journaled at once, even inside the update block.
  Items.Delete(2);
  Items.EndUpdate();
  EXPECT_EQ(Items.Journal, (std::vector<std::string>{"deleting #2"}));
  // Only the outer EndUpdate releases the held-back update, and then just once as "update all";
  // the rename's "update x" never appears.
  Items.EndUpdate();
  EXPECT_EQ(Items.Journal, (std::vector<std::string>{"deleting #2", "update all"}));
}

}  // namespace
}  // namespace Zorbel::Rtl
