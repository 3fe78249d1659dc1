#pragma once
// CSkinHeaderCtrl: the header of a skinned list view (CSkinListCtrl), of a fixed height,
// painted in one pass from two skin images: the header image stretched over the whole
// header and the split image at the left edge of every column but the first, with the
// column titles in their own colour (single line, vertically centred, aligned by the
// column's format, an ellipsis when they do not fit).
//
// Threads: the UI thread.

#include "platform/app/CHeaderCtrl.h"
#include "ui/res/TImage.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
  DECLARE_DYNAMIC(CSkinHeaderCtrl)

 public:
  CSkinHeaderCtrl() = default;

  void SetHeaderImage(CTImage* image) { header_ = image; }
  void SetSplitImage(CTImage* image) { split_ = image; }
  CTImage* GetHeaderImage() const { return header_; }
  CTImage* GetSplitImage() const { return split_; }
  void SetHeaderHeight(int height) { height_ = height; }
  int GetHeaderHeight() const { return height_; }
  void SetHeaderTextColor(COLORREF color) { textColor_ = color; }
  COLORREF GetHeaderTextColor() const { return textColor_; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnLayout(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  CTImage* header_ = nullptr;  // owned by the resource manager
  CTImage* split_ = nullptr;
  int height_ = 24;
  COLORREF textColor_ = 0;
};
