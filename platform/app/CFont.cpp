#include "platform/app/CFont.h"

#include <cstring>

BOOL CFont::CreatePointFont(int pointSize, const char* face, CDC*) {
  LOGFONTA lf{};
  // Tenths of a point at 96 pixels per inch, as a character height.
  lf.lfHeight = -((pointSize * 96 + 360) / 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}
