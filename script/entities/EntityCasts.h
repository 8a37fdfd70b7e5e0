#pragma once
// Type tests on entities that read as words: Is<TZorbelScriptMethod>(entity) asks what an entity
// is, As<TZorbelScriptMethod>(entity) gives it as that class or nullptr. Both take a pointer
// (nullptr is no entity of any class) or a reference, and As keeps the constness of what it is
// given.
#include <concepts>
#include <type_traits>

#include "script/entities/Entity.h"

namespace Zorbel {

template <typename T, std::derived_from<TZorbelScriptEntity> TFrom>
auto As(TFrom* AEntity) {
  using TResult = std::conditional_t<std::is_const_v<TFrom>, const T, T>;
  return dynamic_cast<TResult*>(AEntity);
}

template <typename T, std::derived_from<TZorbelScriptEntity> TFrom>
auto As(TFrom& AEntity) {
  return As<T>(&AEntity);
}

template <typename T, std::derived_from<TZorbelScriptEntity> TFrom>
bool Is(TFrom* AEntity) {
  return As<T>(AEntity) != nullptr;
}

template <typename T, std::derived_from<TZorbelScriptEntity> TFrom>
bool Is(TFrom& AEntity) {
  return As<T>(&AEntity) != nullptr;
}

}  // namespace Zorbel
