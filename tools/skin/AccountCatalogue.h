#pragma once
// The images of the hall's account pages (AccountCatalogue.cpp): the lottery's panel, wheel,
// result line and prizes, and the sounds of a draw.

#include <string>
#include <vector>

#include "Catalogue.h"

namespace skin {

const std::vector<Image>& AccountCatalogue();

// A short sound of the skin: its file and its 16-bit mono samples at kSoundRate.
struct Sound {
  std::string file;
  std::vector<short> (*samples)();
};
inline constexpr int kSoundRate = 22050;
const std::vector<Sound>& AccountSounds();
// Writes the samples as a PCM WAVE file; false when it cannot be written.
bool SaveWave(const std::string& nativePath, const std::vector<short>& samples);

}  // namespace skin
