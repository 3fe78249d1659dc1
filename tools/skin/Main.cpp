// The default skin's generator: draws every image of the catalogue into the installation
// folder, and writes the skin's sounds as WAVE files into the sound folder (the build
// encodes them for the installation).
//
//   hall_skin INSTALL_FOLDER [SOUND_FOLDER]

#include <cstdio>
#include <filesystem>

#include "Catalogue.h"
#include "HallCatalogue.h"
#include "AccountCatalogue.h"
#include "ServicesCatalogue.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s INSTALL_FOLDER [SOUND_FOLDER]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  int failed = 0;
  for (const auto* catalogue :
       {&skin::Catalogue(), &skin::LobbyCatalogue(), &skin::ControlsCatalogue(), &skin::HallCatalogue(),
        &skin::LoginCatalogue(), &skin::RoomCatalogue(), &skin::ServicesCatalogue(), &skin::AccountCatalogue(),
        &skin::ShellDialogsCatalogue()}) {
    for (const skin::Image& image : *catalogue) {
      const std::filesystem::path file = root / image.file;
      std::error_code error;
      std::filesystem::create_directories(file.parent_path(), error);
      const skin::Canvas canvas = image.draw();
      if (!(file.extension() == ".bmp" ? canvas.SaveBmp(file.string()) : canvas.SavePng(file.string()))) {
        std::fprintf(stderr, "hall_skin: cannot write %s\n", file.string().c_str());
        ++failed;
      }
    }
  }
  if (argc == 3) {
    for (const skin::Sound& sound : skin::AccountSounds()) {
      const std::filesystem::path file = std::filesystem::path(argv[2]) / (sound.file + ".wav");
      std::error_code error;
      std::filesystem::create_directories(file.parent_path(), error);
      if (!skin::SaveWave(file.string(), sound.samples())) {
        std::fprintf(stderr, "hall_skin: cannot write %s\n", file.string().c_str());
        ++failed;
      }
    }
  }
  return failed ? 1 : 0;
}
