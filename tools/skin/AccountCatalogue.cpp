/*
 * Draws the pictures of the hall's lottery, security, user information and web pages in code, and
 * synthesises the two sounds of a lottery draw. Each picture comes from a function that returns a
 * finished Canvas, painted back to front, so later shapes cover earlier ones. Build pairs these
 * functions with their output paths, and the table is made once, on the first call of
 * AccountCatalogue. Sounds follow the same pattern: AccountSounds pairs names with functions that
 * mix notes through Tone, and SaveWave writes such samples to a file.
 */
#include "AccountCatalogue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Palette.h"
#include "Recipes.h"

namespace skin {

namespace p = palette;

namespace {

// Hex is an ordinary function, so these may still be zero while other files' statics are being set
// up; no picture should be drawn that early.
const Rgba kGold = Hex(0xFFC83D);
const Rgba kGoldDeep = Hex(0xD98E04);
const Rgba kWheelTop = Hex(0x2A5597);
const Rgba kWheelBottom = Hex(0x163766);
const Rgba kInk = Hex(0x2B3A4E);

// ---- the lottery ----

// A page's panel where the game grid stands: a white card with the page's title badge.
Canvas PagePanel(const char* title) {
  // The size is written twice, as floats for the boxes and as ints for the canvas, and both must
  // change together.
  constexpr float w = 744, h = 398;
  Canvas c(744, 398);
  c.FillRoundRect(Box{0, 0, w, h}, 10, Paint::Solid(Hex(0xD3DFEC)));
  // One pixel in on each side with a radius one smaller, so the fill before it stays visible as an
  // even border.
  c.FillRoundRect(Box{1, 1, w - 1, h - 1}, 9, Paint::Vertical(Hex(0xFFFFFF), Hex(0xEEF4FB), 0, h));
  c.FillRoundRect(Box{12, 10, 180, 40}, 6, Paint::Vertical(p::kOrangeTop, p::kOrangeBottom, 10, 40));
  // Canvas::Text takes GBK bytes, so the literals in this file have to be compiled into that
  // encoding.
  c.Text(title, Box{12, 10, 180, 40}, 16, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

Canvas LotteryPanel() {
  Canvas c = PagePanel("每日抽奖");
  const char* const left[] = {"每天都有免费的抽奖机会.", "三个转轮停下后,", "中间一行就是你的奖品."};
  for (int i = 0; i < 3; ++i)
    c.Text(left[i], Box{20, 52.0f + 20 * i, 186, 70.0f + 20 * i}, 12, false, kInk, DT_LEFT | DT_SINGLELINE);
  c.FillRoundRect(Box{568, 48, 728, 100}, 6, Paint::Solid(Hex(0xFFF3E0)));
  c.Text("转到奖品翻倍,", Box{580, 54, 724, 72}, 12, true, p::kAccent, DT_LEFT | DT_SINGLELINE);
  c.Text("这一次的奖品加倍!", Box{580, 74, 724, 92}, 12, true, p::kAccent, DT_LEFT | DT_SINGLELINE);
  return c;
}

// The wheel's background: a dark rounded frame with three reel windows.
Canvas LotteryWheel() {
  constexpr float w = 360, h = 300;
  Canvas c(360, 300);
  c.FillRoundRect(Box{0, 0, w, h}, 14, Paint::Solid(Hex(0x0F2A52)));
  c.FillRoundRect(Box{2, 2, w - 2, h - 2}, 12, Paint::Vertical(kWheelTop, kWheelBottom, 0, h));
  c.StrokeRoundRect(Box{6, 6, w - 6, h - 6}, 10, 2, Paint::Solid(Faded(kGold, 0.7f)));
  for (int r = 0; r < 3; ++r) {
    // Reels repeat every 108 pixels and are 104 wide: they span 20 to 124, 128 to 232 and 236 to
    // 340, which leaves gaps of 4 and a margin of 20 at both sides.
    const float x = 24.0f + r * 108.0f;
    const Box reel{x - 4, 14, x + 100, 278};
    c.FillRoundRect(reel, 8, Paint::Solid(Hex(0x0B1F3D)));
    // This gradient ends at the middle, y 146, and Paint::At holds white below it. The next fill
    // shades from there but stops at 270, where the rounded corners begin (278 less the inset 2
    // and the radius 6), so its square corners stay inside the reel.
    c.FillRoundRect(reel.Inset(2), 6,
                    Paint::Vertical(Hex(0xDDE6F2), Hex(0xFFFFFF), reel.top, (reel.top + reel.bottom) / 2));
    // The lower half darkens again, so the reel looks round.
    c.FillRect(Box{reel.left + 2, (reel.top + reel.bottom) / 2, reel.right - 2, reel.bottom - 8},
               Paint::Vertical(Hex(0xFFFFFF), Hex(0xDDE6F2), (reel.top + reel.bottom) / 2, reel.bottom));
  }
  return c;
}

// The result line over the middle row after a stop: a golden frame with two arrows.
Canvas LotteryLine() {
  constexpr float w = 336, h = 96;
  Canvas c(336, 96);
  // Nothing fills the frame, so the canvas stays transparent inside it and the row underneath can
  // show through.
  c.StrokeRoundRect(Box{8, 2, w - 8, h - 2}, 8, 3, Paint::Solid(kGold));
  // Drawn second because it covers the inner pixel of the golden ring: on the left, gold spans 8
  // to 11 and white 10 to 11.
  c.StrokeRoundRect(Box{10, 4, w - 10, h - 4}, 6, 1, Paint::Solid(Faded(p::kWhite, 0.7f)));
  c.FillPolygon({{0, 36}, {9, 48}, {0, 60}}, Paint::Solid(kGold));
  c.FillPolygon({{w, 36}, {w - 9, 48}, {w, 60}}, Paint::Solid(kGold));
  return c;
}

// A prize card of 96 x 80: a tinted tile, a picture and a caption.
Canvas PrizeCard(Rgba tint, const char* caption, const std::function<void(Canvas&)>& picture) {
  // The callback draws in the card's own coordinates, after the tile and before the caption, so it
  // can cover the tile but not the text. The caption's box starts at y 54; the pictures here end
  // at 48 or above.
  Canvas c(96, 80);
  c.FillRoundRect(Box{2, 2, 94, 78}, 8, Paint::Vertical(Lighter(tint, 0.55f), Lighter(tint, 0.2f), 2, 78));
  c.StrokeRoundRect(Box{2, 2, 94, 78}, 8, 1, Paint::Solid(Darker(tint, 0.2f)));
  picture(c);
  c.Text(caption, Box{2, 54, 94, 76}, 13, true, kInk, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

void Coins(Canvas& c, int stack) {
  for (int i = 0; i < stack; ++i) {
    // Centres the row on x 48 for any count and raises every second coin by 3. Four coins stand at
    // x 30, 42, 54 and 66, each overlapping the one before.
    const float cx = 48 + (i - (stack - 1) / 2.0f) * 12, cy = 30 - (i % 2) * 3;
    c.FillCircle(cx, cy, 13, Paint::Solid(kGoldDeep));
    // The face is one pixel smaller and one higher than the dark disc, so their tops meet and two
    // pixels of the disc show below as the coin's edge.
    c.FillCircle(cx, cy - 1, 12, Paint::Vertical(Hex(0xFFE38A), kGold, cy - 12, cy + 12));
    c.StrokeCircle(cx, cy - 1, 8, 1.2f, Paint::Solid(Faded(kGoldDeep, 0.8f)));
  }
}

Canvas GoldPrize(const char* caption, int stack) {
  return PrizeCard(Hex(0xFFD56B), caption, [stack](Canvas& c) { Coins(c, stack); });
}

Canvas ItemPrize(const char* caption, Rgba box) {
  return PrizeCard(Hex(0x9EC9F5), caption, [box](Canvas& c) {
    c.FillRoundRect(Box{30, 18, 66, 48}, 4, Paint::Vertical(Lighter(box, 0.2f), box, 18, 48));
    c.FillRect(Box{45, 18, 51, 48}, Paint::Solid(kGold));
    // The lid covers the ribbon from y 18 to 22, so the ribbon is drawn again over it.
    c.FillRoundRect(Box{27, 12, 69, 22}, 3, Paint::Vertical(Lighter(box, 0.35f), Lighter(box, 0.1f), 12, 22));
    c.FillRect(Box{45, 12, 51, 22}, Paint::Solid(kGold));
    c.FillCircle(42, 10, 5, Paint::Solid(kGold));
    c.FillCircle(54, 10, 5, Paint::Solid(kGold));
  });
}

Canvas DoublePrize() {
  return PrizeCard(Hex(0xF7A1A1), "奖品翻倍", [](Canvas& c) {
    c.FillCircle(48, 28, 20, Paint::Vertical(Hex(0xFF7A59), Hex(0xE0352B), 8, 48));
    c.Text("×2", Box{28, 10, 68, 46}, 20, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  });
}

Canvas ThanksPrize() {
  return PrizeCard(Hex(0xC9D3DF), "谢谢参与", [](Canvas& c) {
    c.FillCircle(48, 28, 18, Paint::Vertical(Hex(0xFFF1B8), Hex(0xFFD86B), 10, 46));
    const Paint ink = Paint::Solid(Hex(0x6B4E16));
    c.FillCircle(41, 24, 2, ink);
    c.FillCircle(55, 24, 2, ink);
    c.Line(40, 33, 48, 37, 1.6f, ink);
    c.Line(48, 37, 56, 33, 1.6f, ink);
  });
}

// ---- the account security page ----

Canvas SecurityPanel() {
  Canvas c = PagePanel("账号安全");
  c.FillRect(Box{40, 318, 704, 319}, Paint::Solid(Hex(0xD3DFEC)));
  c.Text("锁定后, 本账号只能在这台电脑上登录; 换电脑之前, 请先在这里解除锁定.", Box{40, 326, 704, 350}, 12, false,
         Hex(0x6E7B8C), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// A state of the lock: a shield with a padlock, closed or open, and two lines.
Canvas LockState(bool locked) {
  Canvas c(440, 128);
  // Background, border, shield and keyhole all derive from this one colour.
  const Rgba tint = locked ? Hex(0x2FA33A) : Hex(0xF07A12);
  c.FillRoundRect(Box{0, 0, 440, 128}, 10, Paint::Solid(Lighter(tint, 0.86f)));
  // The half-pixel offset spreads the ring over two pixels at half strength each, which softens
  // the border.
  c.StrokeRoundRect(Box{0.5f, 0.5f, 439.5f, 127.5f}, 10, 1, Paint::Solid(Lighter(tint, 0.5f)));
  c.FillPolygon({{64, 16}, {104, 30}, {104, 64}, {64, 112}, {24, 64}, {24, 30}},
                Paint::Vertical(Lighter(tint, 0.25f), tint, 16, 112));
  const Paint white = Paint::Solid(p::kWhite);
  c.FillRoundRect(Box{48, 56, 80, 82}, 3, white);
  // The open shackle is the closed one moved 8 right and 6 up. Both reach below y 56, the top of
  // the padlock's body, and merge with it because both are white.
  c.StrokeRoundRect(locked ? Box{53, 40, 75, 66} : Box{61, 34, 83, 60}, 10, 4, white);
  // Comes after the shackle, whose closed ring reaches down to y 66 and would cover the top of
  // this keyhole.
  c.FillCircle(64, 68, 3.5f, Paint::Solid(tint));
  c.Text(locked ? "本账号已锁定在这台电脑上" : "本账号还没有锁定", Box{128, 30, 430, 60}, 18, true, Hex(0x2B3A4E),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.Text(locked ? "其他电脑无法登录本账号, 账号更安全." : "锁定之后, 只有这台电脑可以登录本账号.", Box{128, 66, 430, 94},
         13, false, Hex(0x5A6778), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// ---- the user information pages and the avatar picker ----

// The information page: a frame for the avatar and a line under the profile.
Canvas InfoPanel(const char* title) {
  Canvas c = PagePanel(title);
  c.FillRoundRect(Box{36, 62, 116, 142}, 8, Paint::Solid(Hex(0xD3DFEC)));
  c.FillRoundRect(Box{38, 64, 114, 140}, 7, Paint::Solid(p::kWhite));
  c.FillRect(Box{440, 66, 441, 220}, Paint::Solid(Hex(0xE1E8F1)));
  c.FillRect(Box{40, 300, 704, 301}, Paint::Solid(Hex(0xE1E8F1)));
  return c;
}

Canvas ChangePanel() {
  Canvas c = PagePanel("修改资料");
  // The same 80 x 80 frame as in InfoPanel, 76 further right; the line at y 300 matches too.
  c.FillRoundRect(Box{112, 62, 192, 142}, 8, Paint::Solid(Hex(0xD3DFEC)));
  c.FillRoundRect(Box{114, 64, 190, 140}, 7, Paint::Solid(p::kWhite));
  c.Text("选好头像, 性别和地区以后, 点保存.", Box{120, 250, 704, 270}, 12, false, Hex(0x6E7B8C),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  c.FillRect(Box{40, 300, 704, 301}, Paint::Solid(Hex(0xE1E8F1)));
  return c;
}

// The verified badge: a green pill with a tick.
Canvas VerifiedBadge() {
  Canvas c(56, 20);
  c.FillRoundRect(Box{0, 1, 56, 19}, 9, Paint::Vertical(p::kGreenTop, p::kGreenBottom, 1, 19));
  c.Line(7, 10, 10, 13, 1.8f, Paint::Solid(p::kWhite));
  c.Line(10, 13, 15, 7, 1.8f, Paint::Solid(p::kWhite));
  c.Text("已验证", Box{16, 0, 54, 20}, 12, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// A slot of the avatar picker: a rounded card that frames a 64 x 64 avatar.
Canvas AvatarSlot() {
  // A 64-pixel avatar centred in the width leaves 12 on each side; set 12 from the top, it ends at
  // 76, just above the caption's box.
  Canvas c(88, 96);
  c.FillRoundRect(Box{0, 0, 88, 96}, 10, Paint::Solid(Hex(0xD3DFEC)));
  c.FillRoundRect(Box{1, 1, 87, 95}, 9, Paint::Vertical(p::kWhite, Hex(0xEEF4FB), 0, 96));
  c.Text("点击选用", Box{0, 78, 88, 94}, 12, false, Hex(0x6E7B8C), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// ---- the web pages ----

// The web page's frame: a title band over the two views' place.
Canvas WebFrame() {
  Canvas c = PagePanel("网页");
  c.FillRoundRect(Box{6, 42, 738, 392}, 6, Paint::Solid(Hex(0xD3DFEC)));
  c.FillRect(Box{8, 44, 736, 390}, Paint::Solid(p::kWhite));
  return c;
}

Canvas WebIcon(const char* text, Rgba top, Rgba bottom) {
  Canvas c(100, 28);
  c.FillRoundRect(Box{0, 0, 100, 28}, 14, Paint::Vertical(top, bottom, 0, 28));
  c.Text(text, Box{0, 0, 100, 28}, 13, true, p::kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

Canvas MatchTable() {
  Canvas c = PagePanel("比赛信息");
  const char* const heads[] = {"比赛", "时间", "奖励", "报名"};
  c.FillRect(Box{20, 56, 724, 86}, Paint::Vertical(Hex(0xEAF1FA), Hex(0xDCE7F5), 56, 86));
  // The 704 pixels between the margins split into four columns of 176, starting at x 20, 196, 372
  // and 548.
  for (int i = 0; i < 4; ++i)
    c.Text(heads[i], Box{20.0f + 176 * i, 56, 196.0f + 176 * i, 86}, 13, true, Hex(0x2B3A4E),
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The header ends at y 86, and a line every 30 pixels closes each of eight rows, from 116 down
  // to 326.
  for (int r = 0; r < 8; ++r) c.FillRect(Box{20, 116.0f + 30 * r, 724, 117.0f + 30 * r}, Paint::Solid(Hex(0xE1E8F1)));
  c.Text("暂时没有比赛, 敬请期待.", Box{20, 180, 724, 210}, 13, false, Hex(0x8A96A6), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return c;
}

// Entries hold functions that take no arguments, so those that need some are wrapped in lambdas. A
// new picture needs its function above and a row here.
std::vector<Image> Build() {
  return {
      {"Res/Lottery/panel.png", LotteryPanel},
      {"Res/Lottery/wheel.png", LotteryWheel},
      {"Res/Lottery/line.png", LotteryLine},
      {"Res/Lottery/gold100.png", [] { return GoldPrize("100 星币", 1); }},
      {"Res/Lottery/gold500.png", [] { return GoldPrize("500 星币", 2); }},
      {"Res/Lottery/gold1000.png", [] { return GoldPrize("1000 星币", 3); }},
      {"Res/Lottery/gold2000.png", [] { return GoldPrize("2000 星币", 4); }},
      {"Res/Lottery/item1.png", [] { return ItemPrize("小喇叭", Hex(0x3E8EE0)); }},
      {"Res/Lottery/item3.png", [] { return ItemPrize("道具礼包", Hex(0x8E5BD8)); }},
      {"Res/Lottery/double.png", DoublePrize},
      {"Res/Lottery/thanks.png", ThanksPrize},
      {"Res/Security/panel.png", SecurityPanel},
      {"Res/UserInfo/panel.png", [] { return InfoPanel("我的信息"); }},
      {"Res/UserInfo/change.png", ChangePanel},
      {"Res/UserInfo/verified.png", VerifiedBadge},
      {"Res/UserInfo/slot.png", AvatarSlot},
      {"Res/Web/frame.png", WebFrame},
      {"Res/Web/vip.png", [] { return WebIcon("VIP 会员", Hex(0xFFC83D), Hex(0xE09A06)); }},
      {"Res/Web/promote.png", [] { return WebIcon("推广有奖", p::kOrangeTop, p::kOrangeBottom); }},
      {"Res/Web/match.png", MatchTable},
      {"Res/Security/locked.png", [] { return LockState(true); }},
      {"Res/Security/unlocked.png", [] { return LockState(false); }},
  };
}

// ---- sounds: a rising run of notes to start, a bright chord to end ----

std::vector<short> Tone(const std::vector<std::pair<double, double>>& notes, double seconds) {
  // The buffer starts silent and its length is fixed by seconds; notes are added into it, and
  // whatever runs past the end is cut off.
  std::vector<short> out(static_cast<std::size_t>(seconds * kSoundRate));
  double start = 0;
  for (const auto& [frequency, length] : notes) {
    const std::size_t from = static_cast<std::size_t>(start * kSoundRate);
    const std::size_t count = static_cast<std::size_t>(length * kSoundRate);
    for (std::size_t i = 0; i < count && from + i < out.size(); ++i) {
      // The attack reaches full level after 0.005 s, about 110 samples, which avoids a click. The
      // fall is scaled to the note's length, so any note ends at exp(-6), about 0.25 % of its
      // level. A zero length never gets here, as count is 0.
      const double t = static_cast<double>(i) / kSoundRate;
      // A quick attack and an exponential fall, with one overtone.
      const double envelope = std::min(1.0, t * 200) * std::exp(-t * 6 / length);
      const double v = std::sin(2 * M_PI * frequency * t) + 0.3 * std::sin(4 * M_PI * frequency * t);
      // One note stays below 9000 * 1.3 = 11700, so two overlapping ones fit in 16 bits; the clamp
      // keeps the cast valid when more pile up.
      const double mixed = out[from + i] + 9000 * envelope * v;
      out[from + i] = static_cast<short>(std::clamp(mixed, -32767.0, 32767.0));
    }
    // The next note starts at 60 % of this one, so neighbours overlap.
    start += length * 0.6;
  }
  return out;
}

// The notes start at 0, 0.072, 0.144 and 0.216 s; the last ends at 0.416, inside the half second.
std::vector<short> StartSound() { return Tone({{523.25, 0.12}, {659.25, 0.12}, {783.99, 0.12}, {1046.5, 0.2}}, 0.5); }
std::vector<short> EndSound() {
  // Tone staggers the notes of one call, so a chord needs one call per note. Equal durations give
  // equal sizes, which lets one index serve all three; the sum is taken as int and its mean fits a
  // short.
  std::vector<short> a = Tone({{783.99, 0.6}}, 0.7), b = Tone({{987.77, 0.6}}, 0.7), c = Tone({{1174.66, 0.6}}, 0.7);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<short>((a[i] + b[i] + c[i]) / 3);
  return a;
}

// Writes the lowest byte first on any machine, as WAVE requires: 22050 (0x5622) in 4 bytes becomes
// 22 56 00 00.
void Put(std::FILE* f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

const std::vector<Image>& AccountCatalogue() {
  static const std::vector<Image> images = Build();
  return images;
}

// The names carry no extension, unlike the image paths. Samples are computed only when an entry's
// function is called.
const std::vector<Sound>& AccountSounds() {
  static const std::vector<Sound> sounds = {{"Res/Lottery/start", StartSound}, {"Res/Lottery/end", EndSound}};
  return sounds;
}

bool SaveWave(const std::string& nativePath, const std::vector<short>& samples) {
  // Binary mode matters: text mode on Windows would expand every 0x0A byte and shift the samples.
  std::FILE* f = std::fopen(nativePath.c_str(), "wb");
  if (!f) return false;
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  std::fputs("RIFF", f);
  // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
  // header, then the samples. StartSound's 11025 samples give 22050 + 36 = 22086.
  Put(f, 36 + data, 4);
  std::fputs("WAVEfmt ", f);
  Put(f, 16, 4);
  Put(f, 1, 2);  // PCM
  Put(f, 1, 2);  // mono
  Put(f, kSoundRate, 4);
  // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
  // 16-bit mono and must change together.
  Put(f, kSoundRate * 2, 4);
  Put(f, 2, 2);
  Put(f, 16, 2);
  std::fputs("data", f);
  Put(f, data, 4);
  for (short s : samples) Put(f, static_cast<std::uint16_t>(s), 2);
  return std::fclose(f) == 0;
}

}  // namespace skin
