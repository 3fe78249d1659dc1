#pragma once
// CBaseDialog: the skinned dialog frame. Its caption, border and background are drawn from
// images named in its UI script node (UIRes[window name]); its windowless controls live in
// its control manager, built from UIRes[window name followed by "UI"]; it can be cut to
// the part of its frame outside a key colour; and clicks on its controls arrive at one
// virtual operation, OnUICommand, with the control's identifier (script value plus 4;
// 0 to 3 are the title buttons: minimise, maximise, restore, close).
//
// Frame keys: DlgType (0 close button only, 1 minimise and maximise/restore, 2 the same
// with maximise disabled, 3 leaves the buttons as they are), BorderThick, TitleHeight,
// IconSize, TitleTextOffset, TitleBtnOffsetX/Y, TitleBtnSpace, ShowIconText, BkColor
// (COLORREF), UseKeyColor, KeyColor and Tolerance (0x00RRGGBB, the reverse of every other
// colour of the scripts), TitleFontIndex, DlgFontIndex, IconImage and the title buttons'
// images MinBtnImage, MaxBtnImage, RestoreBtnImage, CloseBtnImage (strips of four
// cells: normal, hover, pressed, disabled). CVarDialog and CFixedDialog draw the frame
// from nine or three images.
//
// The caption band, from (BorderThick, BorderThick) to (width - BorderThick, TitleHeight),
// drags the window when pressed outside every control; with DlgType 1 a double click on
// it maximises and restores.
//
// Threads: the UI thread.

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ui/controls/UIBtn.h"
#include "ui/controls/XInfoTip.h"
#include "ui/core/FindControl.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/core/UIRef.h"
#include "ui/frames/ResDlg.h"

class CBaseDialog : public CResDlg {
 public:
  enum TitleButton { kMinimize = 0, kMaximize = 1, kRestore = 2, kClose = 3 };

  explicit CBaseDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CBaseDialog() override;

  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  // A node of the controls' script that the dialog loads into something of its own (a
  // standard control it made, a web view) instead of a control of the node's class.
  struct TakenNode {
    const char* name;
    std::function<void(const ui::ScriptNode& node)> load;
  };
  using MadeHook = std::function<void(const ui::ScriptNode& node, CUIWnd* control)>;
  // The one way a dialog builds itself from its script: the frame from UIRes[windowName],
  // then the nodes of UIRes[windowName followed by "UI"] in the script's order; a node
  // that taken names goes to its loader, every other one becomes a control of its class
  // (made hears of each). A node the script does not hold gives the defaults and no
  // controls. Then the dialog binds the controls it keeps (BindControls).
  bool LoadScript(const MTS::_String& windowName, const std::vector<TakenNode>& taken = {},
                  const MadeHook& made = {});

  // One control a dialog keeps: its name and the reference that holds it.
  template <class D>
  struct ControlBinding {
    const char* name;
    std::function<void(D& dialog, CUIWnd* root, const char* where)> bind;
  };
  template <class D, class T>
  static ControlBinding<D> Bind(const char* name, ui::UIRef<T> D::*ref) {
    return {name, [name, ref](D& dialog, CUIWnd* root, const char* where) {
              dialog.*ref = ui::FindControl<T>(root, name, where);
            }};
  }
  // Each control by its name among the dialog's controls (or below within), as its
  // reference's class; a missing or mistyped one leaves the reference null and is logged
  // once with where, the script node that should hold it.
  template <class D>
  void BindControls(D& dialog, std::initializer_list<ControlBinding<D>> bindings, const char* where,
                    CUIWnd* within = nullptr) {
    for (const ControlBinding<D>& binding : bindings) binding.bind(dialog, within ? within : mgr_.GetRoot(), where);
  }
  void SetDlgType(int type);
  int GetDlgType() const { return dlgType_; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // ---- the frame's operations, in slot order ----
  virtual void PaintDialog(CDC* dc);
  virtual void DrawFrame(CDC* frameDc, const RECT& client);
  // Draws the frame into its bitmap and sets the window region from it. A hidden top-level
  // dialog only notes that its frame is due: it is drawn when the dialog is shown (many
  // dialogs are made at start and shown only when asked for, some never).
  virtual void RebuildBackground();
  virtual void UpdateWindowRegion();
  // The base handles the title buttons (0 minimise, 1 maximise, 2 restore, 3 the
  // dialog's cancel); every other identifier does nothing. Subclasses handle theirs and
  // pass the rest on.
  virtual LRESULT OnUICommand(int id, CUIWnd* source);
  virtual void UpdateTitleTips();
  // A right-button release on the caption band; the base does nothing.
  virtual void OnCaptionRButtonUp() {}

  CUIMgr& GetUIMgr() { return mgr_; }
  CXInfoTip* GetTooltip() const { return tooltip_.get(); }
  CUIBtn* GetTitleButton(TitleButton which) const { return titleButtons_[which]; }
  CUIFont* GetTitleFont() const { return titleFont_; }
  CUIFont* GetDlgFont() const { return dlgFont_; }
  int GetTitleHeight() const { return titleHeight_; }
  int GetBorderThick() const { return borderThick_; }
  bool IsLoaded() const { return loaded_; }
  HBITMAP GetFrameBitmap() const { return frameBitmap_; }
  // The caption band in client coordinates.
  RECT CaptionBand() const;

 protected:
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnDestroy();
  LRESULT OnUICommandMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Places the title buttons from the right edge of the caption leftwards.
  void LayoutTitleButtons();
  // The maximise and restore buttons by the window's zoomed state (DlgType 1 and 2).
  void UpdateZoomButtons();
  bool InCaption(CPoint point) const;

  CUIMgr mgr_;
  ui::UIRef<CUIBtn> titleButtons_[4];
  int dlgType_ = 0;
  std::unique_ptr<CXInfoTip> tooltip_;
  int titleHeight_ = 26;
  int iconSize_ = 20;
  int borderThick_ = 2;
  int titleTextOffset_ = 3;
  int titleBtnOffsetX_ = 0;
  int titleBtnOffsetY_ = 0;
  int titleBtnSpace_ = 0;
  bool loaded_ = false;
  HDC frameDc_ = nullptr;
  HBITMAP frameBitmap_ = nullptr;
  bool showIconText_ = true;
  CUIFont* titleFont_ = nullptr;
  CUIFont* dlgFont_ = nullptr;
  COLORREF bkColor_ = 0xFFFFFF;
  bool useKeyColor_ = false;
  COLORREF keyColor_ = 0xFF00FF;  // 0x00RRGGBB
  COLORREF tolerance_ = 0;        // 0x00RRGGBB
  CTImage* iconImage_ = nullptr;

 private:
  void ReleaseFrame();
  void DrawBackground();
  void DrawBackgroundIfDue();
  bool backgroundDue_ = false;  // the frame was asked for while the dialog was hidden
  bool captured_ = false;  // the press went to a control: its release comes here too
  CBitmap paintBuffer_;    // the paint's off-screen bitmap, kept for the next paint
};
