#include "lobby/core/VFServerText.h"

#include <algorithm>
#include <cstdint>

#include "framework/GbkText.h"
#include "lobby/core/VFPayload.h"

namespace lobby {

namespace {

using VField::gbk::CharLength;


// The first occurrence of needle in [p, end) that starts on a character, or end.
const char* FindText(const char* p, const char* end, const char* needle, int needleLength) {
  for (; p < end; p += CharLength(p)) {
    if (end - p >= needleLength && std::equal(needle, needle + needleLength, p)) return p;
  }
  return end;
}

// The first single-byte character c in [p, end), or end.
const char* FindChar(const char* p, const char* end, char c) {
  for (; p < end; p += CharLength(p))
    if (*p == c) return p;
  return end;
}

bool IsCodeLetter(char c) {
  switch (c) {
    case 'C': case 'F': case 'I': case 'N': case 'S': case 'T': case 'U': return true;
    default: return false;
  }
}

// The quoted text of a "msg" statement's arguments: the last quoted piece before the
// first comma outside quotes; empty without such a comma.
MTS::_String MessageText(const MTS::_String& arguments) {
  const char* p = arguments.GetString();
  const char* const end = p + arguments.GetLength();
  bool quoted = false;
  const char* pieceStart = nullptr;
  MTS::_String current;
  for (; p < end; p += CharLength(p)) {
    if (*p == '"') {
      if (!quoted) {
        pieceStart = p + 1;
      } else {
        current = MTS::_String::Trimmed(pieceStart, p);
      }
      quoted = !quoted;
    } else if (*p == ',' && !quoted) {
      // The two integers after it are read by the protocol and used by no one.
      return current;
    }
  }
  return MTS::_String();
}

}  // namespace

MTS::_String ServerTextScript(const VFPayload& package) {
  std::uint16_t length = 0;
  if (!package.Read(kServerTextLengthOffset, length)) return MTS::_String();
  const MTS::_String text = package.Text(kServerTextOffset, length);
  return text.Trim(1);
}

MTS::_String RemoveDisplayCodes(const MTS::_String& text) {
  const char* p = text.GetString();
  const char* const end = p + text.GetLength();
  MTS::_String out;
  const char* kept = p;  // the start of the bytes not yet copied
  while (p < end) {
    const char* skipTo = nullptr;
    if (IsCodeLetter(*p) && p + 1 < end && p[1] == '[') {
      const char* close = FindChar(p + 2, end, ']');
      skipTo = close < end ? close + 1 : end;
    } else if (*p == '\\' && p + 1 < end && (p[1] == '#' || p[1] == 'r')) {
      skipTo = p + 2;
    }
    if (!skipTo) {
      p += CharLength(p);
      continue;
    }
    if (p > kept) out += MTS::_String(kept, static_cast<int>(p - kept));
    p = kept = skipTo;
  }
  if (p > kept) out += MTS::_String(kept, static_cast<int>(p - kept));
  return out;
}

std::vector<MTS::_String> ParseServerText(const MTS::_String& script) {
  std::vector<MTS::_String> announcements;
  const MTS::_String text = script.Trim(1);
  const char* p = text.GetString();
  const char* const end = p + text.GetLength();
  while (p < end) {
    const char* stop = FindText(p, end, ">\\", 2);
    const char* open = FindText(p, stop, "\\<", 2);
    if (open < stop) {
      const char* nameStart = open + 2;
      const char* blank = FindChar(nameStart, stop, ' ');
      const MTS::_String name = MTS::_String::Trimmed(nameStart, blank);
      if (name == "msg") {
        const char* args = blank < stop ? blank + 1 : stop;
        MTS::_String announcement = RemoveDisplayCodes(MessageText(MTS::_String(args, static_cast<int>(stop - args))));
        // Cut on a character boundary so that the text and its line break fit; a NUL ends
        // the text (whatever follows it would count against the bound unseen).
        const char* a = announcement.GetString();
        const char* cut = a;
        while (*cut && cut + CharLength(cut) - a <= kMaxAnnouncementBytes - 1) cut += CharLength(cut);
        if (cut - a < announcement.GetLength()) announcement = MTS::_String(a, static_cast<int>(cut - a));
        announcements.push_back(announcement + "\n");
      }
      // "msgbox", "let", "start", "pause", "end" and the rest change nothing here.
    }
    p = stop < end ? stop + 2 : end;
  }
  return announcements;
}

}  // namespace lobby
