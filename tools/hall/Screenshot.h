#pragma once
// The screenshot mode of the client: once the windows on the screen have settled, the
// screen is saved as a PNG and the program is asked to end. It runs as a timer of the UI
// thread, so the program starts and ends as it always does.
//
// Threads: the UI thread.

#include <string>

namespace hall {

// Starts watching for the settled screen; path: a native file path. The program's exit
// code becomes 1 when the file cannot be written.
void ArmScreenshot(const std::string& path);
// 0, or 1 after a screenshot that could not be written.
int ScreenshotResult();

}  // namespace hall
