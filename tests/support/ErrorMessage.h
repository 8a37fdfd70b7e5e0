#pragma once
// The message of the error of class TError that an action raises; "no error" when it raises none.
// Errors of other classes pass through and fail the test.
#include <string>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Testing {

template <typename TError = Rtl::Exception, typename TAction>
std::string ErrorMessageOf(TAction&& AAction) {
  try {
    AAction();
  } catch (const TError& error) {
    return error.Message();
  }
  return "no error";
}

}  // namespace Zorbel::Testing
