/*
 * Checks the exception hierarchy, default and formatted messages, and that ClassName reports the
 * dynamic class.
 */
#include <gtest/gtest.h>

#include "rtl/system/Exceptions.h"
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {
namespace {

TEST(Exceptions, FixedDefaultMessagesAndHierarchy) {
  try {
    throw EZeroDivide();
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
    // what() returns the same text as Message().
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  try {
    throw EFOpenError("Cannot open file \"x\"");
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"x\"");
  }
  EXPECT_THROW(throw EAbort(), Exception);
}

TEST(Exceptions, CreateFmtFormatsTheMessage) {
  // CreateFmt takes {} placeholders, filled in argument order.
  const Exception e = Exception::CreateFmt("unit {} redeclared", "Foo");
  EXPECT_EQ(e.Message(), "unit Foo redeclared");
}

class TSample : public TObject {};

TEST(Object, ClassNameIsTheUnqualifiedRealClass) {
  TSample sample;
  const TObject& object = sample;
  // The name comes from the real class behind the base reference, without namespace qualification.
  EXPECT_EQ(object.ClassName(), "TSample");
}

}  // namespace
}  // namespace Zorbel::Rtl
