// The program that the process tests start.
//   ShellChild report <file> [args...]  writes its arguments, folder, HALL_DISPLAY and open
//                                       descriptors to <file>, exits with 7
//   ShellChild exit <n>                 exits with n
//   ShellChild wait                     waits until it is killed

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    for (;;) pause();
  }
  if (argc >= 3 && std::strcmp(argv[1], "report") == 0) {
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string("arg:") + argv[i] + "\n";
    char cwd[4096];
    text += std::string("cwd:") + (getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
    const char* display = std::getenv("HALL_DISPLAY");
    text += std::string("display:") + (display ? display : "(unset)") + "\n";
    text += "fds:";
    if (DIR* d = opendir("/proc/self/fd")) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(d)) continue;
        text += std::string(" ") + e->d_name;
      }
      closedir(d);
    }
    text += "\n";
    // Written beside and renamed, so a reader never sees half a report.
    const std::string part = std::string(argv[2]) + ".part";
    FILE* out = std::fopen(part.c_str(), "w");
    if (!out) return 99;
    std::fputs(text.c_str(), out);
    std::fclose(out);
    return std::rename(part.c_str(), argv[2]) == 0 ? 7 : 99;
  }
  return 98;
}
