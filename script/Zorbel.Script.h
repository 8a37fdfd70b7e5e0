#pragma once
// The script engine as a host uses it: the engine component, its script items, the library
// binder, the embedded input/output dispatcher, and the report of its errors.
//
// Implemented in ScriptEngine.cpp (with the module's start and end), ScriptItem.cpp,
// LibraryBinder.cpp, EmbeddedIODispatcher.cpp and ScriptPipeline.cpp.
#include "script/EmbeddedIODispatcher.h"
#include "script/ErrorReport.h"
#include "script/LibraryBinder.h"
#include "script/ScriptEngine.h"
#include "script/ScriptItem.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"
