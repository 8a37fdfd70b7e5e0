// Objects freed through FreeObject are remembered by address until an object is made there again.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "rtl/values/FreedObjects.h"
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {
namespace {

// Every instance takes the same storage, one at a time: the next one is made where the last
// one was.
class TPinnedObject : public TObject {
 public:
  static void* operator new(std::size_t ASize) {
    if (ASize > sizeof(FStorage) || FInUse) throw std::bad_alloc();
    FInUse = true;
    return FStorage;
  }
  static void operator delete(void*) { FInUse = false; }

 private:
  alignas(std::max_align_t) static inline std::byte FStorage[64];
  static inline bool FInUse = false;
};

TEST(FreedObjects, AnAddressIsFreedFromFreeObjectUntilAnObjectIsMadeThere) {
  auto* first = new TPinnedObject;
  EXPECT_FALSE(IsFreedObject(first));
  FreeObject(first);
  EXPECT_TRUE(IsFreedObject(first));

  // Objects made elsewhere leave it freed.
  TObject elsewhere;
  EXPECT_TRUE(IsFreedObject(first));

  auto* second = new TPinnedObject;
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_FALSE(IsFreedObject(second));
  delete second;
}

}  // namespace
}  // namespace Zorbel::Rtl
