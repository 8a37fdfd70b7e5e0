// A watch holds the live objects added to it: an object that ends leaves its watch, however it
// was freed, so a watch never hands out an object that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "rtl/values/Object.h"
#include "rtl/values/ObjectWatch.h"

namespace Zorbel::Rtl {
namespace {

TEST(ObjectWatch, AnObjectThatEndsLeavesItsWatch) {
  TObjectWatch watch;
  auto kept = std::make_unique<TObject>();
  auto ending = std::make_unique<TObject>();
  const TObject* ended = ending.get();
  watch.Add(kept.get());
  watch.Add(ending.get());
  ending.reset();
  EXPECT_FALSE(watch.Contains(ended));
  EXPECT_TRUE(watch.Contains(kept.get()));
  EXPECT_EQ(watch.Count(), 1u);
  EXPECT_EQ(watch.Extract(), kept.get());
  EXPECT_EQ(watch.Extract(), nullptr);
}

TEST(ObjectWatch, ExtractAndRemoveLetGoOfEachObjectOnce) {
  TObjectWatch watch;
  TObject first, second, third;
  for (TObject* object : {&first, &second, &third}) watch.Add(object);
  EXPECT_TRUE(watch.Remove(&second));
  EXPECT_FALSE(watch.Remove(&second));
  std::set<TObject*> extracted;
  while (TObject* object = watch.Extract()) extracted.insert(object);
  EXPECT_EQ(extracted, (std::set<TObject*>{&first, &third}));
  EXPECT_FALSE(watch.Contains(&first));
}

// One object has one watch: the last that added it.
TEST(ObjectWatch, AnObjectAddedToAnotherWatchMovesThere) {
  TObjectWatch first, second;
  TObject object;
  first.Add(&object);
  second.Add(&object);
  EXPECT_FALSE(first.Contains(&object));
  EXPECT_TRUE(second.Contains(&object));
  EXPECT_EQ(first.Extract(), nullptr);
}

// The objects outlive the watch and end later without reaching it.
TEST(ObjectWatch, AWatchThatGoesLetsGoOfItsObjects) {
  auto object = std::make_unique<TObject>();
  {
    TObjectWatch watch;
    watch.Add(object.get());
  }
  TObjectWatch later;
  EXPECT_FALSE(later.Contains(object.get()));
  object.reset();
}

}  // namespace
}  // namespace Zorbel::Rtl
