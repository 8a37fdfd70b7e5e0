// The entity stack and the custody of entities that have no parent yet.
#include "script/builder/EntityStack.h"

#include <utility>

#include "rtl/system/Exceptions.h"

namespace Zorbel {

void TEntityStack::Push(TZorbelScriptEntity* AEntity, bool ACreated) {
  FItems.push_back(TItem{AEntity, ACreated});
}

TZorbelScriptEntity* TEntityStack::Pop() {
  if (FItems.empty()) return nullptr;
  TZorbelScriptEntity* entity = FItems.back().Entity;
  FItems.pop_back();
  return entity;
}

std::unique_ptr<TZorbelScriptEntity> TEntityStack::Release(TZorbelScriptEntity* AEntity) {
  const auto held = FOrphans.find(AEntity);
  if (held != FOrphans.end()) {
    std::unique_ptr<TZorbelScriptEntity> entity = std::move(held->second);
    FOrphans.erase(held);
    return entity;
  }
  return AEntity->Detach();
}

void TEntityStack::Attach(TZorbelScriptEntity& AParent, TZorbelScriptEntity* AEntity) {
  // An entity that held its own parent would never be freed.
  if (AEntity == &AParent || AEntity->HasEntity(&AParent, /*ADeep=*/true)) {
    throw Rtl::EArgumentException("adding entity failed - an entity cannot contain itself");
  }
  const auto held = FOrphans.find(AEntity);
  if (held == FOrphans.end()) {
    // A child moves to the end of AParent's list; anything else is refused by the entity.
    AParent.AddEntity(AEntity);
    return;
  }
  std::unique_ptr<TZorbelScriptEntity> entity = std::move(held->second);
  FOrphans.erase(held);
  AParent.AddEntity(std::move(entity));
}

void TEntityStack::DiscardAbove(int ADepth) {
  // Everything is taken out of its parent before anything is destroyed: one discarded entity may
  // hold another.
  std::vector<std::unique_ptr<TZorbelScriptEntity>> discarded;
  while (Count() > ADepth) {
    const TItem item = FItems.back();
    FItems.pop_back();
    if (item.Created) discarded.push_back(Release(item.Entity));
  }
}

}  // namespace Zorbel
