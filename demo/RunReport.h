#pragma once
// The line that ends a run in the output pane: the time the execution took, or the error that
// ended the run.
#include <QString>
#include <QtGlobal>
#include <string>

#include "script/bytecode/ScriptError.h"

namespace Zorbel::Demo {

// "Elapsed Time: %n sec." with the whole milliseconds as seconds, in the user's locale (the
// default QLocale) with thousands separators and two decimals: "Elapsed Time: 1,234.57 sec.".
QString ElapsedTimeLine(qint64 AMilliseconds);

// An error message as one line: its line breaks become blanks.
QString ErrorLine(const std::string& AMessage);
// A script error as the engine reports it, without its place, which is the editor's to show.
QString ErrorLine(const EZorbelScriptError& AError);

}  // namespace Zorbel::Demo
