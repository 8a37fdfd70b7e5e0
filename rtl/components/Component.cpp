/*
 * Maintains a tree in which each owner frees what it owns, symmetric free-notification links
 * between any two components, and loading, designing and destroying flags that ForEachInTree
 * spreads over a subtree. InsertComponent and RemoveComponent keep FOwner and the owner's list in
 * step, then send Notification down the owner's subtree. The destructor marks its subtree, answers
 * each linked partner, frees its owned components and finally leaves its own owner.
 */
#include "rtl/components/Component.h"

#include <fmt/format.h>

#include <algorithm>

#include "rtl/system/Exceptions.h"
#include "rtl/system/ListIndexError.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {
namespace {

// A letter or '_' first, then letters, digits or '_'; the empty string fails, so SetName lets the
// empty name through separately.
bool IsIdentifier(std::string_view AName) {
  const auto isStart = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  return !AName.empty() && isStart(AName.front()) &&
         std::all_of(AName.begin() + 1, AName.end(),
                     [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); });
}

void Erase(std::vector<TComponent*>& AList, const TComponent* AComponent) {
  AList.erase(std::remove(AList.begin(), AList.end(), AComponent), AList.end());
}

}  // namespace

template <typename TAction>
void TComponent::ForEachInTree(TAction&& AAction) {
  // Pre-order and recursive: the owner comes before its owned components, each in insertion order.
  AAction(*this);
  for (TComponent* component : FComponents) component->ForEachInTree(AAction);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Unlinking before the notification means the partner's handler finds no link back; back() is
  // reread each time because a handler may change the list.
  while (!FFreeNotifies.empty()) {
    TComponent* partner = FFreeNotifies.back();
    Unlink(partner);
    partner->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  // Last, so the owner's opRemove notification comes after this component's own children are gone.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetName(std::string_view ANewName) {
  // Exact compare: a change only in letter case goes on and passes CheckNameFree, which ignores
  // this component itself.
  if (ANewName == FName) return;
  if (!ANewName.empty() && !IsIdentifier(ANewName)) {
    throw EComponentError(fmt::format("\"{}\" is not a valid component name", ANewName));
  }
  if (FOwner != nullptr) FOwner->CheckNameFree(ANewName, this);
  FName = ANewName;
}

TComponent* TComponent::Components(int AIndex) const {
  if (AIndex < 0 || AIndex >= ComponentCount()) {
    ListIndexError(AIndex);
  }
  return FComponents[static_cast<std::size_t>(AIndex)];
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  const auto found = std::find_if(FComponents.begin(), FComponents.end(),
                                  [&](const TComponent* c) { return SameText(c->FName, AName); });
  return found == FComponents.end() ? nullptr : *found;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr) throw EComponentError("Cannot insert a nil component");
  // Reinserting into the same owner does nothing and sends no notification.
  if (AComponent->FOwner == this) return;
  // IsOwnedBy walks up from this component, so inserting one of its owners would make a cycle.
  if (AComponent == this || IsOwnedBy(AComponent)) {
    throw EComponentError(
        fmt::format("A component cannot own itself or its owners ({})", AComponent->ClassName()));
  }
  // The name is checked before the component leaves its old owner, so a refusal leaves it where it
  // was.
  CheckNameFree(AComponent->FName, nullptr);
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FComponentState.Contains(TComponentStateItem::csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
  Notification(AComponent, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* component = FComponents.back();
    // Popped and detached before delete, so its destructor's RemoveComponent call is skipped.
    FComponents.pop_back();
    component->FOwner = nullptr;
    delete component;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) != FFreeNotifies.end()) {
    return;
  }
  FFreeNotifies.push_back(AComponent);
  // Both sides record the link together, so checking this side alone keeps each list free of
  // duplicates.
  AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent != nullptr) Unlink(AComponent);
}

void TComponent::Destroying() {
  ForEachInTree(
      [](TComponent& c) { c.FComponentState.Include(TComponentStateItem::csDestroying); });
}

void TComponent::SetDesigning(bool ADesigning) {
  ForEachInTree([ADesigning](TComponent& c) {
    if (ADesigning) {
      c.FComponentState.Include(TComponentStateItem::csDesigning);
    } else {
      c.FComponentState.Exclude(TComponentStateItem::csDesigning);
    }
  });
}

void TComponent::BeginLoading() {
  ForEachInTree([](TComponent& c) { c.FComponentState.Include(TComponentStateItem::csLoading); });
}

void TComponent::EndLoading() {
  // Collecting first clears every flag before any Loaded runs, and changes Loaded makes to the
  // tree do not disturb the walk.
  std::vector<TComponent*> loaded;
  ForEachInTree([&](TComponent& c) {
    c.FComponentState.Exclude(TComponentStateItem::csLoading);
    loaded.push_back(&c);
  });
  for (TComponent* component : loaded) component->Loaded();
}

void TComponent::CancelLoading() {
  ForEachInTree([](TComponent& c) { c.FComponentState.Exclude(TComponentStateItem::csLoading); });
}

void TComponent::Notification(TComponent* AComponent, TOperation AOperation) {
  // By index from the end: a receiver may free components while the message is passed on.
  for (std::size_t i = FComponents.size(); i-- > 0;) {
    // Skips an index that is now past the end because a receiver removed components.
    if (i < FComponents.size()) FComponents[i]->Notification(AComponent, AOperation);
  }
}

void TComponent::Loaded() {}

bool TComponent::IsOwnedBy(const TComponent* AComponent) const {
  for (const TComponent* owner = FOwner; owner != nullptr; owner = owner->FOwner) {
    if (owner == AComponent) return true;
  }
  return false;
}

void TComponent::CheckNameFree(std::string_view AName, const TComponent* ARenamed) const {
  const TComponent* existing = FindComponent(AName);
  // FindComponent gives none for the empty name, so unnamed components never clash.
  if (existing != nullptr && existing != ARenamed) {
    throw EComponentError(fmt::format("A component named {} already exists", AName));
  }
}

void TComponent::Unlink(TComponent* AComponent) {
  Erase(FFreeNotifies, AComponent);
  // Both directions are removed, keeping the links symmetric.
  Erase(AComponent->FFreeNotifies, this);
}

}  // namespace Zorbel::Rtl
