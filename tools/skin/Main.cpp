// The default skin's generator: draws every image of the catalogue into the installation
// folder.
//
//   hall_skin INSTALL_FOLDER

#include <cstdio>
#include <filesystem>

#include "Catalogue.h"
#include "HallCatalogue.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s INSTALL_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  int failed = 0;
  for (const auto* catalogue :
       {&skin::Catalogue(), &skin::LobbyCatalogue(), &skin::ControlsCatalogue(), &skin::HallCatalogue(),
        &skin::LoginCatalogue(), &skin::RoomCatalogue(), &skin::ShellDialogsCatalogue()}) {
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
  return failed ? 1 : 0;
}
