#pragma once
// Drawing services of the windows: the window region of a bitmap's opaque pixels, and
// text with per-pixel alpha for layered windows.
//
// Threads: the UI thread.

#include "platform/gdi/Gdi.h"

// The region of the bitmap's pixels outside the key range, built from horizontal runs
// and handed to the system at most 2000 rectangles at a time. Per channel a pixel is in
// the key range when its byte lies from the key's byte to that plus the tolerance's byte
// (capped at 255); bits 0-7 of key and tolerance go with the pixel's first byte (blue),
// 8-15 with green, 16-23 with red. With useAlpha only pixels of alpha 0 are left out.
// None on failure and for a bitmap without one opaque pixel. The caller owns the region.
HRGN BitmapToRegion(HBITMAP bitmap, COLORREF key, COLORREF tolerance, bool useAlpha);

// Draws text onto a DC with per-pixel alpha: every pixel the text touches, in a colour
// other than pure black, becomes fully opaque. The DC's font, text colour and background
// mode are used.
void DrawAlphaText(HDC dc, const char* text, int length, RECT* rect, UINT format);

// The format of 32-bit BGRA pixels, width x |height|: rows bottom-up for a positive height,
// top-down for a negative one.
inline BITMAPINFO Bgra32Format(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
