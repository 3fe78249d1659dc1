/*
 * Rectangle arithmetic on half-open rectangles: the left and top edges belong to a rectangle, the
 * right and bottom ones do not. IsRectEmpty sets the notion of empty that the combining functions
 * share. Those work out their result before writing dst, so dst may be one of the inputs, and an
 * empty result is stored as all zeros with FALSE returned.
 */
#include "platform/gdi/GdiTypes.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// Null and inverted rectangles count as empty too.
BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Negative amounts shrink, and nothing stops the edges crossing: {0,0,4,4} by -3 becomes
// {3,3,1,1}, which IsRectEmpty reports as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  // Rectangles that only touch end here: {0,0,5,5} and {5,0,9,5} give left = right = 5.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  const bool aEmpty = IsRectEmpty(a);
  const bool bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    SetRectEmpty(dst);
    return FALSE;
  }
  // An empty input is skipped so that its coordinates cannot stretch the union.
  if (aEmpty) {
    *dst = *b;
  } else if (bEmpty) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

// The part of a that b leaves when it is still a rectangle; otherwise a itself.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT result = *a;
  RECT cut;
  if (IntersectRect(&cut, a, b)) {
    // cut lies inside a, so these tests really mean equal edges. With a {0,0,10,10}, b {0,0,10,4}
    // leaves {0,4,10,10}; a b covering all of a moves top to 10, which is empty.
    if (cut.left <= a->left && cut.right >= a->right) {
      if (cut.top <= a->top) {
        result.top = cut.bottom;
      } else if (cut.bottom >= a->bottom) {
        result.bottom = cut.top;
      }
    } else if (cut.top <= a->top && cut.bottom >= a->bottom) {
      if (cut.left <= a->left) {
        result.left = cut.right;
      } else if (cut.right >= a->right) {
        result.right = cut.left;
      }
    }
  }
  if (IsRectEmpty(&result)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = result;
  return TRUE;
}

// Compares edges only, so empty rectangles with different coordinates differ; two nulls are not
// equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
