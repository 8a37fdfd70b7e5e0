/*
 * Implements the handler made of functions: each call forwards to the matching std::function when
 * it is set. An unset writer does nothing and an unset reader yields the empty string, so a host
 * sets only the events it needs.
 */
#include "script/EngineIO.h"

namespace Zorbel {

void TZorbelScriptIOFunctions::Write(const TZorbelScriptIOSender& ASender,
                                     const std::string& AValue) {
  if (OnWrite) OnWrite(ASender, AValue);
}

void TZorbelScriptIOFunctions::WriteLn(const TZorbelScriptIOSender& ASender,
                                       const std::string& AValue) {
  if (OnWriteLn) OnWriteLn(ASender, AValue);
}

std::string TZorbelScriptIOFunctions::Read(const TZorbelScriptIOSender& ASender) {
  return OnRead ? OnRead(ASender) : std::string();
}

std::string TZorbelScriptIOFunctions::ReadLn(const TZorbelScriptIOSender& ASender) {
  return OnReadLn ? OnReadLn(ASender) : std::string();
}

}  // namespace Zorbel
