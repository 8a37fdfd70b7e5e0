/*
 * Tests component ownership, destruction order, change notifications, naming rules and the loading
 * and designing states, mostly through a probe component that writes each notification, Loaded
 * call and destruction into a journal shared by all probes of a test. An owner frees its
 * components when it is destroyed; a component freed first leaves its owner, which then tells its
 * remaining components. Free notifications link components across owners in both directions. Names
 * are checked for identifier syntax and for case-insensitive uniqueness among the components of
 * one owner, and the loading and designing states spread from an owner to the components it holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/components/Component.h"
#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {
namespace {

// Records what happens to components in one shared journal: "notify <receiver>: <op> <subject>",
// "loaded <name>", "destroy <name>".
class TProbe : public TComponent {
 public:
  // The journal is held by reference and must outlive the probe, since the destructor still writes
  // to it; the fixture member does.
  TProbe(TComponent* AOwner, std::string AName, std::vector<std::string>& AJournal)
      : TComponent(AOwner), FJournal(AJournal) {
    // Naming in the constructor goes through the same checks as a later rename.
    SetName(AName);
  }
  ~TProbe() override { FJournal.push_back("destroy " + Name()); }

  // The object that was last removed, as a component linked to it would clear its reference.
  TComponent* Removed = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    const bool removed = AOperation == TOperation::opRemove;
    if (removed) Removed = AComponent;
    // A component being freed may already have lost its derived part: only its address is used.
    FJournal.push_back("notify " + Name() + (removed ? ": remove" : ": insert"));
    // Passing the call on to the base keeps the base's own handling of the notification.
    TComponent::Notification(AComponent, AOperation);
  }
  void Loaded() override {
    FJournal.push_back(
        "loaded " + Name() +
        (ComponentState().Contains(TComponentStateItem::csLoading) ? " (still loading)" : ""));
  }

 private:
  std::vector<std::string>& FJournal;
};

class ComponentTest : public testing::Test {
 protected:
  std::vector<std::string> Journal;
};

TEST_F(ComponentTest, OwnerFreesItsComponentsLastInsertedFirst) {
  auto* owner = new TProbe(nullptr, "Owner", Journal);
  new TProbe(owner, "A", Journal);
  auto* b = new TProbe(owner, "B", Journal);
  new TProbe(b, "B1", Journal);
  new TProbe(owner, "C", Journal);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->Owner(), owner);
  Journal.clear();

  delete owner;
  // The owner's own destructor body runs first; its base part then frees C, B and A, latest first,
  // and B logs before its base part frees B1, all before A goes.
  EXPECT_EQ(Journal, (std::vector<std::string>{"destroy Owner", "destroy C", "destroy B",
                                               "destroy B1", "destroy A"}));
}

// Remembers whether it was marked as being destroyed when it went.
class TDestroyWitness : public TComponent {
 public:
  TDestroyWitness(TComponent* AOwner, bool& AMarked) : TComponent(AOwner), FMarked(AMarked) {}
  ~TDestroyWitness() override {
    // Read in the destructor body while the base part is still whole, so the flag set by the owner
    // is still visible.
    FMarked = ComponentState().Contains(TComponentStateItem::csDestroying);
  }

 private:
  bool& FMarked;
};

TEST_F(ComponentTest, OwnedComponentsAreMarkedDestroyingBeforeTheyGo) {
  bool childMarked = false;
  bool grandChildMarked = false;
  auto* owner = new TComponent(nullptr);
  auto* child = new TDestroyWitness(owner, childMarked);
  new TDestroyWitness(child, grandChildMarked);
  // The grandchild is marked as well, so the mark reaches components owned indirectly.
  delete owner;
  EXPECT_TRUE(childMarked);
  EXPECT_TRUE(grandChildMarked);
}

TEST_F(ComponentTest, ComponentFreedFirstLeavesItsOwnerWhichTellsTheOthers) {
  TProbe owner(nullptr, "Owner", Journal);
  auto* a = new TProbe(&owner, "A", Journal);
  auto* b = new TProbe(&owner, "B", Journal);
  Journal.clear();

  // a's destructor body logs first; leaving the owner then notifies the owner and, after it, each
  // remaining sibling with opRemove.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(owner.Removed, a);
  EXPECT_EQ(b->Removed, a);
  EXPECT_EQ(Journal,
            (std::vector<std::string>{"destroy A", "notify Owner: remove", "notify B: remove"}));
}

TEST_F(ComponentTest, InsertionIsAnnouncedAndTakesTheComponentFromItsOldOwner) {
  TProbe first(nullptr, "First", Journal);
  TProbe second(nullptr, "Second", Journal);
  auto* child = new TProbe(&first, "Child", Journal);
  Journal.clear();

  // Taking the child from its old owner is announced there as a removal before the new owner and
  // then the child are told of the insertion.
  second.InsertComponent(child);
  EXPECT_EQ(child->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(first.Removed, child);
  EXPECT_EQ(Journal, (std::vector<std::string>{"notify First: remove", "notify Second: insert",
                                               "notify Child: insert"}));

  // Given up by its owner, the component belongs to the caller.
  second.RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  EXPECT_EQ(second.ComponentCount(), 0);
  delete child;
}

TEST_F(ComponentTest, FreeNotificationLinksComponentsOfDifferentOwners) {
  TProbe formA(nullptr, "FormA", Journal);
  TProbe formB(nullptr, "FormB", Journal);
  auto* engine = new TProbe(&formA, "Engine", Journal);
  auto* binder = new TProbe(&formB, "Binder", Journal);
  // The two probes have different owners, so only this link makes binder hear of engine's
  // deletion.
  engine->FreeNotification(binder);

  delete engine;
  EXPECT_EQ(binder->Removed, engine);

  // The link goes both ways and is undone by RemoveFreeNotification.
  auto* other = new TProbe(&formA, "Other", Journal);
  other->FreeNotification(binder);
  binder->Removed = nullptr;
  delete binder;
  EXPECT_EQ(other->Removed, binder);

  auto* third = new TProbe(&formB, "Third", Journal);
  other->FreeNotification(third);
  // After unlinking, deleting third must leave other->Removed at the null it was reset to.
  other->RemoveFreeNotification(third);
  other->Removed = nullptr;
  delete third;
  EXPECT_EQ(other->Removed, nullptr);
}

TEST_F(ComponentTest, FreeNotificationReachesPartnersWhenTheirOwnerIsFreed) {
  TProbe watcher(nullptr, "Watcher", Journal);
  auto* form = new TProbe(nullptr, "Form", Journal);
  auto* engine = new TProbe(form, "Engine", Journal);
  engine->FreeNotification(&watcher);
  // Deleting the form frees the engine with it, and the engine's link still reaches a watcher
  // outside that tree.
  delete form;
  EXPECT_EQ(watcher.Removed, engine);
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueAmongSiblingsIgnoringCase) {
  TProbe owner(nullptr, "Owner", Journal);
  auto* button = new TProbe(&owner, "Button1", Journal);
  auto* other = new TProbe(&owner, "", Journal);

  // Lookup ignores case, and an empty name never matches, even though an unnamed component is
  // present.
  EXPECT_EQ(owner.FindComponent("BUTTON1"), button);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.FindComponent("Missing"), nullptr);

  try {
    other->SetName("button1");
    FAIL() << "duplicate name accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named button1 already exists");
  }
  // A refused rename leaves the old name in place.
  EXPECT_EQ(other->Name(), "");
  button->SetName("BUTTON1");  // the same component under another case
  EXPECT_EQ(button->Name(), "BUTTON1");

  // Each string breaks the identifier rule: a leading digit, a space, a hyphen or a non-ASCII
  // letter.
  for (const char* invalid : {"1abc", "a b", "a-b", "ä"}) {
    EXPECT_THROW(other->SetName(invalid), EComponentError) << invalid;
  }
  // Underscores and digits are accepted, including a leading underscore.
  other->SetName("_Label_2");
  EXPECT_EQ(other->Name(), "_Label_2");

  // A named component cannot join an owner that already has that name.
  TProbe stranger(nullptr, "button1", Journal);
  // The name clash is checked before the insertion happens, so the stranger stays unowned.
  EXPECT_THROW(owner.InsertComponent(&stranger), EComponentError);
  EXPECT_EQ(stranger.Owner(), nullptr);
}

TEST_F(ComponentTest, RefusesBadIndexesAndOwnershipCycles) {
  TProbe owner(nullptr, "Owner", Journal);
  auto* child = new TProbe(&owner, "Child", Journal);
  for (const int index : {-1, 1}) {
    try {
      owner.Components(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  // Inserting an owner into its own child, or into itself, would form a cycle; both are refused.
  EXPECT_THROW(child->InsertComponent(&owner), EComponentError);
  EXPECT_THROW(owner.InsertComponent(&owner), EComponentError);
  EXPECT_EQ(owner.Owner(), nullptr);
}

TEST_F(ComponentTest, LoadingMarksTheTreeAndLoadedFollowsInTreeOrder) {
  TProbe form(nullptr, "Form", Journal);
  auto* engine = new TProbe(&form, "Engine", Journal);
  new TProbe(engine, "Item", Journal);
  new TProbe(&form, "Binder", Journal);
  Journal.clear();

  // BeginLoading flags the whole tree at once but calls no Loaded yet.
  form.BeginLoading();
  EXPECT_TRUE(engine->ComponentState().Contains(TComponentStateItem::csLoading));
  EXPECT_TRUE(Journal.empty());
  form.EndLoading();
  EXPECT_TRUE(form.ComponentState().IsEmpty());
  // Loaded follows a depth-first walk: each component comes before the ones it owns, so Item comes
  // before its owner's sibling Binder.
  EXPECT_EQ(Journal, (std::vector<std::string>{"loaded Form", "loaded Engine", "loaded Item",
                                               "loaded Binder"}));
}

TEST_F(ComponentTest, DesigningCoversOwnedAndLaterInsertedComponents) {
  TProbe form(nullptr, "Form", Journal);
  auto* engine = new TProbe(&form, "Engine", Journal);
  form.SetDesigning(true);
  // Created after the switch, Later still gets csDesigning from its owner.
  auto* later = new TProbe(&form, "Later", Journal);
  EXPECT_TRUE(engine->ComponentState().Contains(TComponentStateItem::csDesigning));
  EXPECT_TRUE(later->ComponentState().Contains(TComponentStateItem::csDesigning));
  // Switching off clears the flag from owned components as well.
  form.SetDesigning(false);
  EXPECT_FALSE(later->ComponentState().Contains(TComponentStateItem::csDesigning));
}

}  // namespace
}  // namespace Zorbel::Rtl
