/*
 * Sends script output straight to standard output and takes script input from standard input. A
 * scope object installs the one shared console handler and puts the previous handler back when it
 * ends.
 */
#include "cli/ConsoleIO.h"

#include <cstdio>
#include <iostream>

namespace Zorbel::Cli {

void TConsoleIOHandler::Write(const std::string& AValue) const {
  std::fwrite(AValue.data(), 1, AValue.size(), stdout);
}

void TConsoleIOHandler::WriteLn(const std::string& AValue) const {
  Write(AValue);
  std::fputc('\n', stdout);
}

std::string TConsoleIOHandler::Read() const {
  std::string text;
  // Each character is peeked before it is taken, so the line break stays in the stream for a later
  // ReadLn.
  for (int c = std::cin.peek(); c != EOF && c != '\n'; c = std::cin.peek()) {
    text += static_cast<char>(std::cin.get());
  }
  return text;
}

std::string TConsoleIOHandler::ReadLn() const {
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

const TConsoleIOHandler& TConsoleIOHandler::ClassInstance() {
  static const TConsoleIOHandler instance;
  return instance;
}

TConsoleIOScope::TConsoleIOScope() : FSaved(CurrentIOHandlerClass()) {
  SetCurrentIOHandlerClass(&TConsoleIOHandler::ClassInstance());
}

TConsoleIOScope::~TConsoleIOScope() {
  // Flushing here makes all written output appear before the previous handler takes over.
  std::fflush(stdout);
  SetCurrentIOHandlerClass(FSaved);
}

}  // namespace Zorbel::Cli
