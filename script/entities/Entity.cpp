/*
 * Implements the entity tree: each entity owns its children through a lazily created child list
 * and keeps a plain pointer to its owner scope. Adding, moving and removing children keeps the
 * list, the parent links and a lower-cased name index in step. Name lookups use that index (or
 * scan for GUID text), then climb the owner chain. Destruction flattens the subtree into one work
 * list. Compilation runs each entity at most once per compiler pass by comparing a stored pass
 * identity.
 */
#include "script/entities/Entity.h"

#include <algorithm>
#include <unordered_map>

#include "rtl/system/Exceptions.h"
#include "rtl/text/Format.h"
#include "rtl/text/Json.h"
#include "rtl/components/PropertiesJson.h"
#include "rtl/text/TextCompare.h"
#include "script/entities/CallableEntities.h"
#include "script/entities/CompilerBase.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/EntityNames.h"
#include "script/entities/ParserBase.h"
#include "script/entities/UnitEntities.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {

// The children in insertion order, and the named ones indexed by lower-cased name so that a
// lookup does not walk the list. Each index bucket keeps its children in list order, which the
// siblings' FListOrder gives (the list only ever appends, so that order never changes).
class TZorbelScriptEntity::TChildList {
 public:
  // Owns the children; the index and the children's FParent only point into it.
  TEntityList Items;
  // Only ever grows, even when children leave, so a re-added child always sorts after every
  // sibling still present.
  uint64_t NextOrder = 0;

  // Entities with an empty key are left out of the index and can only be found by scanning for
  // their GUID text.
  void Index(TZorbelScriptEntity* AEntity) {
    const std::string_view key = AEntity->LookupKey();
    if (key.empty()) return;
    auto& bucket = FByKey[std::string(key)];
    // Binary search by FListOrder keeps the bucket in list order, so the first bucket entry is the
    // first child of that name in the list.
    const auto position = std::upper_bound(
        bucket.begin(), bucket.end(), AEntity->FListOrder,
        [](uint64_t order, const TZorbelScriptEntity* e) { return order < e->FListOrder; });
    bucket.insert(position, AEntity);
  }

  // AKey is passed in rather than read from the entity, because after a rename the bucket to leave
  // is the one under the old key.
  void Unindex(TZorbelScriptEntity* AEntity, std::string_view AKey) {
    if (AKey.empty()) return;
    const auto found = FByKey.find(AKey);
    if (found == FByKey.end()) return;
    std::erase(found->second, AEntity);
    // Empty buckets are dropped, so Named returns nullptr instead of an empty vector.
    if (found->second.empty()) FByKey.erase(found);
  }

  const std::vector<TZorbelScriptEntity*>* Named(std::string_view AKey) const {
    const auto found = FByKey.find(AKey);
    return found == FByKey.end() ? nullptr : &found->second;
  }

  void ClearIndex() { FByKey.clear(); }

 private:
  // TNameHash with std::equal_to<> allows lookups by string_view without building a std::string.
  std::unordered_map<std::string, std::vector<TZorbelScriptEntity*>, TNameHash, std::equal_to<>>
      FByKey;
};

namespace {

const TZorbelScriptEntity::TEntityList& EmptyEntityList() {
  static const TZorbelScriptEntity::TEntityList empty;
  return empty;
}

// Used to skip same-named types and other non-valuables when a value is asked for.
bool IsValuable(const TZorbelScriptEntity* AEntity) {
  return dynamic_cast<const TZorbelScriptValuable*>(AEntity) != nullptr;
}

}  // namespace

// Without a parser, the position is the default point and the source unit is left null, so
// SourceUnit falls back to GetUnit.
TZorbelScriptEntity::TZorbelScriptEntity(TZorbelScriptParserBase* AParser,
                                         TZorbelScriptEntity* AOwner)
    : FCodePos(AParser != nullptr ? AParser->CurrentCharPos() : TTokenPoint{}),
      FSourceUnit(AParser != nullptr ? AParser->CurrentUnit() : nullptr),
      FParser(AParser),
      FOwner(AOwner) {}

TZorbelScriptEntity::~TZorbelScriptEntity() {
  if (FEntities != nullptr) DestroyChildren(*FEntities);
}

void TZorbelScriptEntity::DestroyChildren(TChildList& AList) {
  // The descendants are destroyed one after another rather than recursively: every entity's
  // children are taken over into this one list before the entity itself goes, so a deep tree (a
  // long chain of operations) cannot exhaust the stack.
  TEntityList pending = std::move(AList.Items);
  // After the move, the source vector's state is only valid-but-unspecified; clearing it makes the
  // list reliably empty before any child is destroyed.
  AList.Items.clear();
  AList.ClearIndex();
  // The loop indexes by position because push_back may reallocate pending; the reference above is
  // to the entity, not to the vector slot.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    TZorbelScriptEntity& entity = *pending[i];
    entity.FParent = nullptr;
    if (entity.FEntities != nullptr) {
      // The index is cleared before its children move out, because it holds raw pointers to them.
      entity.FEntities->ClearIndex();
      for (auto& child : entity.FEntities->Items) pending.push_back(std::move(child));
      entity.FEntities->Items.clear();
    }
    // When the entity is reset here its own list is already empty, so its destructor finds nothing
    // to destroy and the stack stays flat.
    pending[i].reset();
  }
}

const TZorbelScriptEntity::TEntityList& TZorbelScriptEntity::Entities() const {
  return FEntities != nullptr ? FEntities->Items : EmptyEntityList();
}

int TZorbelScriptEntity::EntityCount() const {
  return FEntities != nullptr ? static_cast<int>(FEntities->Items.size()) : 0;
}

void TZorbelScriptEntity::RequireEntities() {
  if (FEntities == nullptr) FEntities = std::make_unique<TChildList>();
}

TZorbelScriptCustomUnitEntity* TZorbelScriptEntity::SourceUnit() const {
  return FSourceUnit != nullptr ? FSourceUnit : GetUnit();
}

std::string TZorbelScriptEntity::SourceFile() const {
  const TZorbelScriptCustomUnitEntity* unit = SourceUnit();
  return unit != nullptr ? unit->EntityID() : std::string();
}

std::string TZorbelScriptEntity::EntityID() const { return GUIDString(); }

// FGUID is mutable so that this const accessor can create the identity on first use; after that it
// stays fixed.
const Rtl::TGUID& TZorbelScriptEntity::GUID() const {
  // A generated identity is never all zero.
  if (FGUID.IsEmpty()) FGUID = Rtl::NewGuid();
  return FGUID;
}

std::string TZorbelScriptEntity::GUIDString() const { return Rtl::GUIDToString(GUID()); }

std::string TZorbelScriptEntity::GetEntityName() const { return ClassName(); }

std::string TZorbelScriptEntity::GetXmlTagName() const { return ClassName(); }

void TZorbelScriptEntity::Adopt(std::unique_ptr<TZorbelScriptEntity> AEntity) {
  if (AEntity == nullptr) {
    throw EZorbelScriptParserException(FParser, "adding entity failed - not assigned");
  }
  RequireEntities();
  AEntity->FParent = this;
  // FListOrder must be set before Index, which places the child in its bucket by that number.
  AEntity->FListOrder = FEntities->NextOrder++;
  FEntities->Index(AEntity.get());
  FEntities->Items.push_back(std::move(AEntity));
}

TZorbelScriptEntity* TZorbelScriptEntity::AddEntity(TZorbelScriptEntity* AEntity) {
  if (AEntity == nullptr) {
    throw EZorbelScriptParserException(FParser, "adding entity failed - not assigned");
  }
  // Detach also works when AEntity is already a child of this entity. It is then moved to the end
  // with a new FListOrder; for example, a first child among three gets order 3 if NextOrder was 3.
  std::unique_ptr<TZorbelScriptEntity> entity = AEntity->Detach();
  // Only a child can be moved by pointer: whoever holds a parentless entity hands it over as a
  // std::unique_ptr.
  if (entity == nullptr) {
    throw Rtl::EArgumentException(Rtl::Format(
        "adding entity failed - %s is not a child of any entity", AEntity->ClassName()));
  }
  Adopt(std::move(entity));
  return AEntity;
}

// Requires an existing child list and an index inside it; RemoveEntity and DeleteEntity check this
// first.
std::unique_ptr<TZorbelScriptEntity> TZorbelScriptEntity::TakeChild(std::size_t AIndex) {
  TEntityList& items = FEntities->Items;
  std::unique_ptr<TZorbelScriptEntity> entity = std::move(items[AIndex]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(AIndex));
  // The child's current key is used, which matches the bucket it was indexed under as long as
  // renames went through LookupKeyChanged.
  FEntities->Unindex(entity.get(), entity->LookupKey());
  entity->FParent = nullptr;
  return entity;
}

std::unique_ptr<TZorbelScriptEntity> TZorbelScriptEntity::RemoveEntity(
    TZorbelScriptEntity* AEntity) {
  // The parent check rejects non-children before any search, and it also covers AEntity being this
  // entity itself.
  if (FEntities == nullptr || AEntity == nullptr || AEntity->FParent != this) return nullptr;
  // A child that leaves the list is most often the one added last.
  const TEntityList& items = FEntities->Items;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].get() == AEntity) return TakeChild(i);
  }
  return nullptr;
}

// The child is returned rather than destroyed; it is freed only if the caller drops the result.
std::unique_ptr<TZorbelScriptEntity> TZorbelScriptEntity::DeleteEntity(int AIndex) {
  if (AIndex < 0 || AIndex >= EntityCount()) return nullptr;
  return TakeChild(static_cast<std::size_t>(AIndex));
}

void TZorbelScriptEntity::ClearEntities() {
  if (FEntities != nullptr) DestroyChildren(*FEntities);
}

std::unique_ptr<TZorbelScriptEntity> TZorbelScriptEntity::Detach() {
  // A parentless entity returns nullptr even when something else owns it.
  return FParent != nullptr ? FParent->RemoveEntity(this) : nullptr;
}

void TZorbelScriptEntity::LookupKeyChanged(std::string_view AOldKey) {
  // The parent has a child list whenever this entity is in it, since Adopt creates the list.
  if (FParent == nullptr) return;
  FParent->FEntities->Unindex(this, AOldKey);
  // Re-indexing keeps the unchanged FListOrder, so the entity takes its old place in list order
  // within the new bucket.
  FParent->FEntities->Index(this);
}

bool TZorbelScriptEntity::HasEntity(const TZorbelScriptEntity* AEntity, bool ADeep) const {
  if (FEntities == nullptr || AEntity == nullptr) return false;
  // An entity is in a child list exactly when it names that list's holder as its parent, so the
  // parent chain answers without searching the subtree.
  if (AEntity->FParent == this) return true;
  // The deep check walks only parent links, not owner links, so an entity merely owned by a
  // descendant does not count.
  if (!ADeep) return false;
  for (const TZorbelScriptEntity* e = AEntity->FParent; e != nullptr; e = e->FParent) {
    if (e == this) return true;
  }
  return false;
}

TZorbelScriptEntity* TZorbelScriptEntity::FindEntity(std::string_view AName,
                                                     bool AValuablesOnly) const {
  if (FEntities == nullptr) return nullptr;
  const std::string key = LowerCaseName(AName);
  // Text starting with '{' is taken as a GUID, and every child is scanned. Children found by name
  // are compared through EntityID as well.
  if (!key.empty() && key.front() == '{') {
    // A GUID text: the entities without name answer to theirs.
    for (const auto& child : FEntities->Items) {
      if ((!AValuablesOnly || IsValuable(child.get())) && Rtl::SameText(child->EntityID(), key)) {
        return child.get();
      }
    }
    return nullptr;
  }
  const std::vector<TZorbelScriptEntity*>* named = FEntities->Named(key);
  if (named == nullptr) return nullptr;
  // The bucket is in list order, so a same-named earlier non-valuable is skipped for values but
  // returned for types.
  for (TZorbelScriptEntity* child : *named) {
    if (!AValuablesOnly || IsValuable(child)) return child;
  }
  return nullptr;
}

TZorbelScriptType* TZorbelScriptEntity::GetType(std::string_view AName) {
  // The first same-named child decides. If it is not a type, an exception is raised instead of
  // searching the owner.
  if (TZorbelScriptEntity* found = FindEntity(AName, /*AValuablesOnly=*/false)) {
    auto* type = dynamic_cast<TZorbelScriptType*>(found);
    if (type == nullptr) throw Rtl::EInvalidCast();
    return type;
  }
  // The search then goes up the owner chain, not the parent chain, because the owner is the naming
  // scope.
  return FOwner != nullptr ? FOwner->GetType(AName) : nullptr;
}

TZorbelScriptValuable* TZorbelScriptEntity::GetValue(std::string_view AName, bool AUpwards) {
  if (TZorbelScriptEntity* found = FindEntity(AName, /*AValuablesOnly=*/true)) {
    return static_cast<TZorbelScriptValuable*>(found);
  }
  if (!AUpwards || FOwner == nullptr) return nullptr;
  // A reference stands for something else; names around it resolve in the reference's scope.
  if (dynamic_cast<TZorbelScriptReference*>(FOwner) != nullptr) {
    TZorbelScriptEntity* scope = FOwner->Owner();
    // The reference's own owner becomes the scope. A reference without an owner ends the search
    // with nullptr.
    return scope != nullptr ? scope->GetValue(AName, AUpwards) : nullptr;
  }
  return FOwner->GetValue(AName, AUpwards);
}

TZorbelScriptValuable* TZorbelScriptEntity::GetItemValue(std::string_view AName, bool AUpwards) {
  return GetValue(AName, AUpwards);
}

TZorbelScriptCustomUnitEntity* TZorbelScriptEntity::GetUnit() const {
  // At each step the parent is preferred, and the owner is used only for entities that are not in
  // any child list.
  for (const TZorbelScriptEntity* e = this; e != nullptr;
       e = e->FParent != nullptr ? e->FParent : e->FOwner) {
    if (auto* unit = dynamic_cast<const TZorbelScriptCustomUnitEntity*>(e)) {
      return const_cast<TZorbelScriptCustomUnitEntity*>(unit);
    }
  }
  return nullptr;
}

TZorbelScriptType* TZorbelScriptEntity::GetParentType() const {
  // The owner chain starts at the owner, so the entity itself is never returned, even when it is a
  // type or a callable.
  for (TZorbelScriptEntity* e = FOwner; e != nullptr; e = e->FOwner) {
    if (auto* type = dynamic_cast<TZorbelScriptType*>(e)) return type;
  }
  return nullptr;
}

TZorbelScriptCallable* TZorbelScriptEntity::GetParentCallableType() const {
  for (TZorbelScriptEntity* e = FOwner; e != nullptr; e = e->FOwner) {
    if (auto* callable = dynamic_cast<TZorbelScriptCallable*>(e)) return callable;
  }
  return nullptr;
}

std::string TZorbelScriptEntity::ToEBNF() const { return Rtl::Format("<%s>", EntityID()); }

std::string TZorbelScriptEntity::ToJSON() const {
  Rtl::TJSONObjectWriter writer;
  // DescribeProperties is virtual, so subclasses add their own declarations to this one object.
  DescribeProperties(writer);
  return writer.ToJSON();
}

void TZorbelScriptEntity::DescribeProperty(Rtl::TJSONObjectWriter& AWriter, std::string_view AName,
                                           std::string_view AType) {
  Rtl::AddPropertyDeclaration(AWriter, AName, AType);
}

void TZorbelScriptEntity::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "CodePos", "TPoint");
  DescribeProperty(AWriter, "GUID", "TGUID");
  DescribeProperty(AWriter, "Parser", "TObject");
  DescribeProperty(AWriter, "Owner", "TZorbelScriptEntity");
  DescribeProperty(AWriter, "Parent", "TZorbelScriptEntity");
  DescribeProperty(AWriter, "Entities", "TList<TZorbelScriptEntity>");
  DescribeProperty(AWriter, "SourceFile", "string");
  DescribeProperty(AWriter, "EntityID", "string");
  DescribeProperty(AWriter, "GUIDString", "string");
  DescribeProperty(AWriter, "EntityCount", "Integer");
}

void TZorbelScriptEntity::Compile(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  const TZorbelScriptCompilerBase::TNestingGuard nesting(ACompiler, *this);
  // The nesting guard is held for the whole call, including when the entity was already compiled
  // in this pass and nothing is written.
  if (!CheckCompilerState(ACompiler)) WriteByteCode(ACompiler, AByteCode);
}

void TZorbelScriptEntity::CompileEntities(TZorbelScriptCompilerBase& ACompiler,
                                          Rtl::TStream* AByteCode) {
  // By position: code generation may complete entities, but the list stays as it is.
  for (int i = 0; i < EntityCount(); ++i) Entity(i)->Compile(ACompiler, AByteCode);
}

void TZorbelScriptEntity::WriteByteCode(TZorbelScriptCompilerBase& ACompiler,
                                        Rtl::TStream* AByteCode) {
  CompileEntities(ACompiler, AByteCode);
}

bool TZorbelScriptEntity::CompiledInPass(const TZorbelScriptCompilerBase& ACompiler) const {
  return FCompilerState == ACompiler.State();
}

bool TZorbelScriptEntity::CheckCompilerState(const TZorbelScriptCompilerBase& ACompiler) {
  // Example: the first call in pass P records P and returns false, and later calls in P return
  // true. The first call in a new pass Q returns false again.
  if (FCompilerState == ACompiler.State()) return true;
  FCompilerState = ACompiler.State();
  return false;
}

}  // namespace Zorbel
