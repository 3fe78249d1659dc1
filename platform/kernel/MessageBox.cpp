/*
 * Shows a message box through a replaceable handler, or prints it to standard error when none is
 * installed. MessageBoxA copies the shared handler under a mutex and calls the copy after
 * releasing it, so SetMessageBoxHandler can swap handlers while a box is still open.
 */
#include "platform/kernel/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/kernel/Charset.h"

namespace {

// A function-local static is built on first use, so the lock also works for calls made during
// static initialization.
std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

platform::MessageBoxHandler& Handler() {
  static platform::MessageBoxHandler handler;
  return handler;
}

const char* ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "[OK] [Cancel]";
    case MB_ABORTRETRYIGNORE: return "[Abort] [Retry] [Ignore]";
    case MB_YESNOCANCEL: return "[Yes] [No] [Cancel]";
    case MB_YESNO: return "[Yes] [No]";
    case MB_RETRYCANCEL: return "[Retry] [Cancel]";
    default: return "[OK]";
  }
}

int DefaultBox(HWND, const char* text, const char* caption, UINT type) {
  const std::string title = platform::GbkToUtf8(caption ? caption : "");
  const std::string body = platform::GbkToUtf8(text ? text : "");
  std::fprintf(stderr, "[%s] %s %s\n", title.c_str(), body.c_str(), ButtonsOf(type));
  return platform::DefaultMessageBoxAnswer(type);
}

}  // namespace

namespace platform {

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  MessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

int DefaultMessageBoxAnswer(UINT type) {
  // Rows follow the MB_ type values, columns the default-button number. Boxes with fewer than
  // three buttons repeat their last one, so each column holds a valid answer.
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},             {IDOK, IDCANCEL, IDCANCEL},
      {IDABORT, IDRETRY, IDIGNORE},   {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, IDNO},            {IDRETRY, IDCANCEL, IDCANCEL},
  };
  const UINT kind = type & MB_TYPEMASK;
  if (kind >= sizeof kButtons / sizeof kButtons[0]) return IDOK;
  // MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103: kind 3, which 1, hence IDNO. A number beyond the
  // third button falls back to the first.
  UINT which = (type & MB_DEFMASK) >> 8;
  if (which > 2) which = 0;
  return kButtons[kind][which];
}

}  // namespace platform

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  platform::MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> guard(HandlerLock());
    handler = Handler();
  }
  // The handler runs outside the lock: a box may take long, and other threads may show
  // their own boxes meanwhile.
  return handler ? handler(owner, text, caption, type) : DefaultBox(owner, text, caption, type);
}
