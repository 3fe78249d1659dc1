#pragma once
// The toolkit's trace lines: loader problems (script, node, key and reason), classes that
// are not registered, images that do not load. The toolkit never shows a box for them; the
// application sends the lines to its log (the connection manager's "Log/Client"), and
// until it does they go to standard error.
//
// Threads: any.

#include <string>

namespace ui {

// Receives one GBK line without line end. Null restores standard error.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs only the first line for each key in the process's life (an image that fails to
// load is named once, not on every frame that would have drawn it).
void LogOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ui
