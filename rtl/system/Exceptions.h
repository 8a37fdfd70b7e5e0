#pragma once
// Error classes of the host runtime. Every failure of the engine is an Exception (or a class
// derived from it) carrying a fixed English message; hosts catch Exception at their boundary.
#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Zorbel::Rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}

  // Formats the message with {fmt} syntax ("{}") from the arguments.
  template <typename... Args>
  static Exception CreateFmt(fmt::format_string<Args...> AFormat, Args&&... AArgs) {
    return Exception(fmt::format(AFormat, std::forward<Args>(AArgs)...));
  }

  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string AMessage) { FMessage = std::move(AMessage); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// The error of a stub: behaviour not built yet fails with a fixed text that starts with "TODO".
// Every stub makes its error here, so `grep -rn TodoError` lists what is left to build.
inline Exception TodoError(std::string_view AText) { return Exception(std::string(AText)); }

// Declares an error class whose default message is fixed; a specific message may still be given.
#define ZORBEL_DECLARE_EXCEPTION(Name, Base, DefaultMessage)           \
  class Name : public Base {                                           \
   public:                                                             \
    Name() : Base(DefaultMessage) {}                                   \
    explicit Name(std::string AMessage) : Base(std::move(AMessage)) {} \
  };

// A silent abort: hosts stop the current action without showing an error.
ZORBEL_DECLARE_EXCEPTION(EAbort, Exception, "Operation aborted")
ZORBEL_DECLARE_EXCEPTION(EInvalidCast, Exception, "Invalid class typecast")
ZORBEL_DECLARE_EXCEPTION(EConvertError, Exception, "Invalid conversion")
ZORBEL_DECLARE_EXCEPTION(EInvocationError, Exception, "Invalid invocation")
ZORBEL_DECLARE_EXCEPTION(EPropReadOnly, Exception, "Property is read-only")
ZORBEL_DECLARE_EXCEPTION(EPropWriteOnly, Exception, "Property is write-only")
ZORBEL_DECLARE_EXCEPTION(EListError, Exception, "List index out of bounds")
ZORBEL_DECLARE_EXCEPTION(EDuplicateKey, EListError, "Duplicates not allowed")
ZORBEL_DECLARE_EXCEPTION(EKeyNotFound, EListError, "Item not found")
ZORBEL_DECLARE_EXCEPTION(EComponentError, Exception, "Component error")
ZORBEL_DECLARE_EXCEPTION(EClassNotFound, Exception, "Class not found")
ZORBEL_DECLARE_EXCEPTION(EArgumentException, Exception, "Invalid argument")
ZORBEL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException, "Argument out of range")
ZORBEL_DECLARE_EXCEPTION(ENotSupportedException, Exception, "Operation not supported")
ZORBEL_DECLARE_EXCEPTION(ENotImplemented, Exception, "Feature not implemented")
ZORBEL_DECLARE_EXCEPTION(EAbstractError, Exception, "Abstract error")
ZORBEL_DECLARE_EXCEPTION(EAssertionFailed, Exception, "Assertion failed")
ZORBEL_DECLARE_EXCEPTION(EOutOfMemory, Exception, "Out of memory")

// Streams and files.
ZORBEL_DECLARE_EXCEPTION(EStreamError, Exception, "Stream error")
ZORBEL_DECLARE_EXCEPTION(EReadError, EStreamError, "Stream read error")
ZORBEL_DECLARE_EXCEPTION(EWriteError, EStreamError, "Stream write error")
ZORBEL_DECLARE_EXCEPTION(EFOpenError, EStreamError, "Cannot open file")
ZORBEL_DECLARE_EXCEPTION(EFCreateError, EStreamError, "Cannot create file")
ZORBEL_DECLARE_EXCEPTION(EFilerError, EStreamError, "Filer error")
ZORBEL_DECLARE_EXCEPTION(
    EEncodingError, Exception,
    "No mapping for the Unicode character exists in the target multi-byte code page")

// Integer faults.
ZORBEL_DECLARE_EXCEPTION(EIntError, Exception, "Integer error")
ZORBEL_DECLARE_EXCEPTION(EDivByZero, EIntError, "Division by zero")
ZORBEL_DECLARE_EXCEPTION(ERangeError, EIntError, "Range check error")
ZORBEL_DECLARE_EXCEPTION(EIntOverflow, EIntError, "Integer overflow")

// Floating-point faults.
ZORBEL_DECLARE_EXCEPTION(EMathError, Exception, "Floating point error")
ZORBEL_DECLARE_EXCEPTION(EZeroDivide, EMathError, "Floating point division by zero")
ZORBEL_DECLARE_EXCEPTION(EInvalidOp, EMathError, "Invalid floating point operation")
ZORBEL_DECLARE_EXCEPTION(EOverflow, EMathError, "Floating point overflow")
ZORBEL_DECLARE_EXCEPTION(EUnderflow, EMathError, "Floating point underflow")

}  // namespace Zorbel::Rtl
