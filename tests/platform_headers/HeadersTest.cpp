// The platform's headers compose: all of them in one translation unit, and the
// framework's one include carries what its users expect of it.

#include <gtest/gtest.h>

#include <type_traits>

#include "AllPlatformHeaders.h"

namespace {

// A callback declared the Windows way.
using Callback = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {}

TEST(PlatformHeaders, ErrorNumbersAreDeclaredOnceForEveryUser) {
  // The registry's results and the overlapped status speak of the same numbers.
  static_assert(std::is_same_v<decltype(ERROR_SUCCESS), const LONG>);
  LSTATUS status = ERROR_MORE_DATA;
  const DWORD last = ERROR_IO_PENDING;
  EXPECT_EQ(status, 234);
  EXPECT_EQ(last, 997u);
  EXPECT_EQ(ERROR_INVALID_HANDLE, 6);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, 87);
}

TEST(PlatformHeaders, TheFrameworkIncludeBringsTheKernel) {
  Callback callback = Tick;
  EXPECT_NE(callback, nullptr);
  const DWORD before = GetTickCount();
  EXPECT_GE(GetTickCount(), before);
  EXPECT_TRUE(IsDBCSLeadByte(0xB0));
}

}  // namespace
