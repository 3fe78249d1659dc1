#pragma once
// The cells of the game grid and the main window's game shortcut:
// - CUINode: a cell bound to a tree node (not owned); a plain node shows nothing.
// - CUIGameNode: a game: its picture ("Res/Game/<Res>-1.png" enabled and "-2" disabled
//   for a game of type 0, "Res/Game/<Res>.png" otherwise) on the grid backgrounds, the
//   maintenance badge while the game is under maintenance (the cell is then disabled).
// - CUIServerNode: a game server: its children "服务器名字", "服务器人数", "服务器级别"
//   (a button whose main image is the level icon), "服务器描述1" to "3" (the first three
//   property texts) and "服务器状态" (the state icon) on the server backgrounds (room mode
//   2 has a pair of its own); an unavailable server (state 5) is shown empty and disabled.
// - CUIGameShortCut: a recent or hot game of the main window's left view: child 0 the
//   badge, child 1 the game's name.
// Both grid cells show the focus background while hovered and take no hit on a
// transparent pixel of their normal background when AlphaCheck is on.
//
// Threads: the UI thread.

#include <cstdint>

#include "base/String.h"
#include "ui/controls/UIStatic.h"

class VFTreeNode;

class CUINode : public CUIStatic {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUINode"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  // Reloads the cell from its node.
  virtual void Refresh() {}

  // Binds the cell and refreshes it.
  void SetNode(VFTreeNode* node);
  // Forgets the node without touching what the cell shows (its node is about to go).
  void UnbindNode() { node_ = nullptr; }
  VFTreeNode* GetNode() const { return node_; }

 protected:
  // The background by the cell's state: disabled, hovered, else normal.
  CTImage* Background(CTImage* disabled, CTImage* focus) const;
  // The hit test of the grid cells (see the header comment).
  bool CellHitTest(int x, int y, CUIWnd** out);

  VFTreeNode* node_ = nullptr;
};

class CUIGameNode : public CUINode {
 public:
  CUIGameNode();
  static MTS::_String StaticClassName() { return MTS::_String("CUIGameNode"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  bool HitTest(int x, int y, CUIWnd** out) override { return CellHitTest(x, y, out); }
  CUIWnd* CopyFrom(CUIWnd* source) override;
  void Refresh() override;

  CTImage* GetPicture() const { return picture1_; }
  CTImage* GetDisabledPicture() const { return picture2_; }

 private:
  void TakeSkinImages();

  // What the script and the skin give the cell, and so what a copy takes over.
  struct Look {
    POINT picturePos{0, 0};
    POINT maintainPos{0, 0};
    CTImage* focus = nullptr;
    CTImage* disabled = nullptr;
    CTImage* badge = nullptr;
  };
  Look look_;
  CTImage* picture1_ = nullptr;
  CTImage* picture2_ = nullptr;
};

class CUIServerNode : public CUINode {
 public:
  CUIServerNode();
  static MTS::_String StaticClassName() { return MTS::_String("CUIServerNode"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  bool HitTest(int x, int y, CUIWnd** out) override { return CellHitTest(x, y, out); }
  CUIWnd* CopyFrom(CUIWnd* source) override;
  void Refresh() override;

 private:
  // The skin's images of the cell, and so what a copy takes over.
  struct Look {
    CTImage* disabled = nullptr;
    CTImage* focus = nullptr;
    CTImage* stateGood = nullptr;
    CTImage* stateNormal = nullptr;
    CTImage* stateBad = nullptr;
    CTImage* stateUnavailable = nullptr;
    CTImage* level[3] = {};
  };
  Look look_;
};

// The record a shortcut shows: the badge kind (the game's Category: 0 hot, 1 new, other
// values keep the badge) and the game's name.
struct VFShortCutView {
  std::int32_t badge = -1;
  MTS::_String name;
};

class CUIGameShortCut : public CUIStatic {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUIGameShortCut"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void SetShortCut(const VFShortCutView& shortcut);
};
