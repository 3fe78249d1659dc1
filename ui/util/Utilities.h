#pragma once
// Small services that several windows share: the program's strings by number, the
// existence test of a file, and the default browser.
//
// Threads: the UI thread (the browser command is looked up on every call, so nothing is
// cached between threads).

#include "platform/app/CString.h"

// The text of a number of the program's string table (ProgramStrings.h), at most 255
// characters; empty when the number has no text.
CString LoadResString(UINT id);

// True when a search for the path finds a file or folder; the path may hold wildcards.
bool FileExists(const char* path);

// The command that starts the default browser, as the registry's
// HKEY_CLASSES_ROOT\http\shell\open\command holds it, cut after its quoted program; the
// fallback command when the key is missing. At most size bytes, NUL included.
void GetDefaultBrowser(char* buffer, int size);

// Opens an http or https address in the default browser. The address is handed to the
// browser as one argument and never passes through a shell; any other kind of address is
// refused. Nothing is reported when the browser does not start.
void OpenURLInBrowser(const char* address);
