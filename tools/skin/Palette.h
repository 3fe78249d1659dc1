#pragma once
// The one palette of the default skin. Every image takes its colours from here, so the
// skin changes as a whole.

#include "Canvas.h"

namespace skin::palette {

// Frame and title band: a deep sky blue.
inline const Rgba kTitleTop = Hex(0x4A94E8);
inline const Rgba kTitleBottom = Hex(0x2B6CC4);
inline const Rgba kTitleHighlight = Hex(0x8DC0F5);
inline const Rgba kOutline = Hex(0x1B4E8E);
inline const Rgba kBorder = Hex(0x2F72C8);
inline const Rgba kBody = Hex(0xF4F7FB);
inline const Rgba kBodyLine = Hex(0xC3D6EC);
// The lobby's notices (message box, wait notice): a dark body under the same title band,
// for their pale yellow text.
inline const Rgba kNoticeBody = Hex(0x1F3D66);
inline const Rgba kNoticeBodyLine = Hex(0x3A6398);
// The room's chat box (its BkColor in MainWin.ini, a COLORREF there: 0x20140E). The lines
// come in fixed colours, white text, pale yellow names, red system lines and announcements,
// green notices; only a ground this close to black keeps the red and the green as clear
// as the white (about 4.5 to 1 against them).
inline const Rgba kChatBody = Hex(0x0E1420);
// The colour a frame's window region cuts away (magenta, as the frame keys say).
inline const Rgba kKey = Hex(0xFF00FF);

// Buttons: orange for the main action, blue for others, green for going on.
inline const Rgba kOrangeTop = Hex(0xFFB04A);
inline const Rgba kOrangeBottom = Hex(0xF07A12);
inline const Rgba kOrangeEdge = Hex(0xC55A00);
inline const Rgba kBlueTop = Hex(0x62A8F2);
inline const Rgba kBlueBottom = Hex(0x2E75CF);
inline const Rgba kBlueEdge = Hex(0x1D5AA6);
inline const Rgba kGreenTop = Hex(0x6FD36A);
inline const Rgba kGreenBottom = Hex(0x2FA33A);
inline const Rgba kGreenEdge = Hex(0x1F7A2A);
inline const Rgba kDisabledTop = Hex(0xE2E4E8);
inline const Rgba kDisabledBottom = Hex(0xC6CAD1);
inline const Rgba kDisabledEdge = Hex(0xA3A8B0);

// The white cards the hall and the room lay out their views on: outline and drop shadow.
inline const Rgba kCard = Hex(0xFFFFFF);
inline const Rgba kCardLine = Hex(0xD3DFEC);
inline const Rgba kCardShadow = Hex(0x1B3A63, 0.10f);

// Small parts.
inline const Rgba kWhite = Hex(0xFFFFFF);
inline const Rgba kText = Hex(0x333333);
inline const Rgba kMuted = Hex(0x9AA4B2);
inline const Rgba kAccent = Hex(0xF07A12);
inline const Rgba kTrack = Hex(0xDCE4EE);
inline const Rgba kTrackEdge = Hex(0xB3C2D4);
inline const Rgba kCloseHover = Hex(0xE5484D);
inline const Rgba kCloseDown = Hex(0xB8282D);

}  // namespace skin::palette
