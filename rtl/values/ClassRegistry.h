#pragma once
// The class registry: classes made known by their name so that they can be found again from a
// name alone (as streamed forms name the classes of their components). Names are compared
// without regard to letter case.
#include <initializer_list>
#include <string_view>

#include "rtl/values/TypeInfo.h"

namespace Zorbel::Rtl {

// Registers AClass under its name; registering it again does nothing, registering another class
// of the same name fails with EFilerError "A class named %s already exists".
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
// Removes AClass; nothing happens when it is not registered.
void UnRegisterClass(TClass AClass);
// The registered class of that name, or nullptr.
TClass GetClass(std::string_view AClassName);
// The registered class of that name; EClassNotFound "Class %s not found" when there is none.
TClass FindClass(std::string_view AClassName);

}  // namespace Zorbel::Rtl
