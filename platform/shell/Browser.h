#pragma once
// The default browser.
//
// The browser command is the default value of HKEY_CLASSES_ROOT\http\shell\open\command
// (Registry.h): built in as "xdg-open" "%1", changed in the settings file. It is a
// Windows command line: its first item is the program (found like a bare program name of
// CreateProcessA, so through PATH), the others its arguments; "%1" in an argument stands
// for the address, and without "%1" the address becomes the last argument. The address
// is always one whole argument, whatever it holds, and nothing passes through a shell.
//
// Threads: any.

#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kBrowserCommandKey = "http\\shell\\open\\command";

// True for an address that starts with "http://" or "https://" (letters in any case).
bool IsBrowserAddress(std::string_view address);

// Opens a GBK address (passed on as UTF-8) in the default browser; the installed
// ShellLauncher (platform/user/ShellLauncher.h) is asked instead when there is one.
// Any other kind of address is refused before anything is asked or started. True when
// the browser was started; it is not waited for.
bool OpenInBrowser(const std::string& address);

}  // namespace platform
