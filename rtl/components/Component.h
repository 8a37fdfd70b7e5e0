#pragma once
// Components: objects that own other components, are told when a component they know goes away,
// know whether they are being loaded, designed or destroyed, and are named uniquely among the
// components of their owner.
//
// A component created with an owner belongs to it: the owner frees it (last inserted first) when
// the owner is freed, so it must live on the heap and nobody else may free it except by deleting
// it, which takes it out of its owner first. A component without an owner belongs to its creator.
#include <string>
#include <string_view>
#include <vector>

#include "rtl/components/Persistent.h"
#include "rtl/values/SmallSet.h"

namespace Zorbel::Rtl {

enum class TOperation { opInsert, opRemove };

enum class TComponentStateItem { csLoading, csDesigning, csDestroying };
using TComponentState = TSmallSet<TComponentStateItem>;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  // Frees the owned components after the derived destructors have run. A derived class whose
  // owned components still use its members calls DestroyComponents in its own destructor.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }

  const std::string& Name() const { return FName; }
  // The name is empty or an identifier (a letter or '_', then letters, digits and '_'), unique
  // among the owner's components regardless of letter case; EComponentError otherwise.
  void SetName(std::string_view ANewName);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // EListError "List index out of bounds (%d)" for an index outside 0 .. ComponentCount - 1.
  TComponent* Components(int AIndex) const;
  // The owned component of that name, compared case-insensitively; none for the empty name.
  TComponent* FindComponent(std::string_view AName) const;

  // Makes this component the owner of AComponent, taking it from its previous owner. Refused with
  // EComponentError when its name is taken here or when it would come to own itself. Then
  // Notification(AComponent, opInsert) goes to this component and, through it, to all it owns.
  void InsertComponent(TComponent* AComponent);
  // Gives up the ownership of AComponent (which then belongs to the caller) and sends
  // Notification(AComponent, opRemove) as InsertComponent does. Does nothing for a component
  // owned by another.
  void RemoveComponent(TComponent* AComponent);
  // Frees all owned components, the last inserted first, without notifying this component.
  void DestroyComponents();

  // Links this component and AComponent so that each receives Notification(other, opRemove)
  // when the other is freed, whoever owns them. RemoveFreeNotification undoes the link.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  // Marks this component and all it owns as being destroyed.
  void Destroying();
  // Marks this component and all it owns (now and later inserted ones) as being designed.
  void SetDesigning(bool ADesigning);
  // Loading brackets the setting of stored properties. BeginLoading marks this component and all
  // it owns; EndLoading clears the mark on all of them and then calls Loaded on each, this one
  // first, then the owned ones in order.
  void BeginLoading();
  void EndLoading();
  // Clears the loading mark as EndLoading does, without calling Loaded: for a load that failed.
  void CancelLoading();

 protected:
  // AComponent was inserted into or removed from this component's owned list, or a component
  // linked by FreeNotification is being freed. The default passes the message on to every owned
  // component; overrides clear their references to a removed component and call the default.
  virtual void Notification(TComponent* AComponent, TOperation AOperation);
  // Called once loading has ended; the default does nothing.
  virtual void Loaded();

 private:
  // Runs AAction on this component and everything it owns, at any depth, owner first.
  template <typename TAction>
  void ForEachInTree(TAction&& AAction);
  bool IsOwnedBy(const TComponent* AComponent) const;
  // Refuses AName when an owned component other than ARenamed has it.
  void CheckNameFree(std::string_view AName, const TComponent* ARenamed) const;
  void Unlink(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;    // owned, in insertion order
  std::vector<TComponent*> FFreeNotifies;  // not owned, each links back here
  TComponentState FComponentState;
};

}  // namespace Zorbel::Rtl
