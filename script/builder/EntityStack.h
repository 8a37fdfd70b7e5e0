#pragma once
// The builder's entity stack. A rule pushes the entity it builds, the rules inside it build into
// the entity on top, and expressions pass their values up on it. An entity that is pushed before
// it has a parent (a literal, a name use, a pending operand) is kept alive by the stack until a
// rule attaches it to a parent, so that no entity is ever lost or freed twice, whatever order an
// error leaves the stack in.
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/entities/Entity.h"

namespace Zorbel {

class TEntityStack {
 public:
  TEntityStack() = default;
  TEntityStack(const TEntityStack&) = delete;
  TEntityStack& operator=(const TEntityStack&) = delete;

  // Pushes an entity that something else holds: a child of another entity, a registered unit or
  // a declaration found by name. ACreated marks an entity the builder made for this push, which
  // a discarded speculative parse takes back.
  void Push(TZorbelScriptEntity* AEntity, bool ACreated);
  // Pushes a new entity that has no parent yet; the stack holds it until Attach.
  template <std::derived_from<TZorbelScriptEntity> T>
  T* PushNew(std::unique_ptr<T> AEntity) {
    T* entity = AEntity.get();
    FOrphans.emplace(entity, std::move(AEntity));
    Push(entity, /*ACreated=*/true);
    return entity;
  }
  // The top entity, taken off the stack; none when the stack is empty. A parentless entity stays
  // held until it is attached.
  TZorbelScriptEntity* Pop();
  TZorbelScriptEntity* Peek() const { return FItems.empty() ? nullptr : FItems.back().Entity; }
  // The entity at AIndex counted from the bottom.
  TZorbelScriptEntity* At(int AIndex) const { return FItems[AIndex].Entity; }
  int Count() const { return static_cast<int>(FItems.size()); }

  // Makes AEntity the last child of AParent: a held parentless entity is handed over, a child of
  // another entity moves. An entity cannot become a child of itself or of its descendants.
  void Attach(TZorbelScriptEntity& AParent, TZorbelScriptEntity* AEntity);
  // Hands AEntity to the caller: a held parentless entity, or a child taken out of its parent.
  std::unique_ptr<TZorbelScriptEntity> Release(TZorbelScriptEntity* AEntity);
  // Destroys an entity the builder made and no longer needs.
  void Destroy(TZorbelScriptEntity* AEntity) { Release(AEntity).reset(); }
  // Pops every entity above ADepth; those the builder made for their push are destroyed.
  void DiscardAbove(int ADepth);

 private:
  struct TItem {
    TZorbelScriptEntity* Entity;
    bool Created;
  };

  std::vector<TItem> FItems;
  std::unordered_map<const TZorbelScriptEntity*, std::unique_ptr<TZorbelScriptEntity>> FOrphans;
};

}  // namespace Zorbel
