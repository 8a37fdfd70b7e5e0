#pragma once
// The one header a host includes, and all that `cmake --install` installs (it and what it
// includes): the engine component with its script items and library binder, the binding that
// describes host types to scripts, values, the errors of a run with their places, and the
// input/output handler with the embedded dispatcher. The parser, builder, compiler and executor
// stay behind the engine, forward-declared; the command line, the tools and the tests that work
// with them include their headers themselves.
//
// Implemented in ScriptEngine.cpp (with the module's start and end), ScriptItem.cpp,
// LibraryBinder.cpp, EmbeddedIODispatcher.cpp and ScriptPipeline.cpp.
#include "rtl/binding/Binding.h"
#include "script/EmbeddedIODispatcher.h"
#include "script/LibraryBinder.h"
#include "script/ScriptEngine.h"
#include "script/ScriptItem.h"
#include "script/values/ScriptErrors.h"
