#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/DataFile.h"
#include "framework/TypeFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Path.h"

// The fuzz builds' coverage runtime (AflCoverage.cpp); absent elsewhere.
extern "C" void HallFuzzForgetCoverage() __attribute__((weak));

namespace fuzz {

void ForgetCoverage() {
  if (HallFuzzForgetCoverage) HallFuzzForgetCoverage();
}

namespace {

bool WriteProcFile(const char* name, const std::string& text) {
  const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

}  // namespace

bool IsolateNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) {
    // Without the right to make a network, a user namespace of one's own gives it (the
    // process keeps its user and group, mapped onto themselves).
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
      return false;
  }
  // A new network's loopback starts down.
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
  bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
  }
  ::close(s);
  return up;
}

void Setup() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    // One folder per process: AFL++ runs several instances at once.
    static const pid_t owner = ::getpid();
    static const fs::path folder = fs::temp_directory_path() / ("hall_fuzz." + std::to_string(owner));
    fs::create_directories(folder);
    // Removed when the process that made it ends (not when a fork server child does).
    std::atexit([] {
      std::error_code ignored;
      if (::getpid() == owner) fs::remove_all(folder, ignored);
    });
    // The installation's type definitions beside the input, so that its include lines
    // find them.
    const fs::path installation(HALL_FUZZ_INSTALL_DIR);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(installation)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      const fs::path to = folder / fs::relative(entry.path(), installation);
      fs::create_directories(to.parent_path());
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
    fs::current_path(folder);
    // The socket library logs every refused frame to ErrorLog.txt: millions of inputs
    // would fill the disk.
    std::error_code exists;
    fs::create_symlink("/dev/null", "ErrorLog.txt", exists);
    platform::SetMessageBoxHandler(
        [](HWND, const char*, const char*, UINT type) { return platform::DefaultMessageBoxAnswer(type); });
    return true;
  }();
  (void)done;
}

MTS::_String Text(const std::uint8_t* data, std::size_t size) {
  return MTS::_String(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return (std::filesystem::current_path() / name).string();
}

MTS::_String DataFolder() {
  static const std::string folder = platform::WindowsPath(std::filesystem::current_path().string()) + "\\";
  return MTS::_String(folder.c_str());
}

void LoadTypes(const char* files) {
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  if (!VField::LoadTypeFiles(MTS::_String(files), DataFolder())) {
    std::fprintf(stderr, "the type files %s do not load from %s\n", files, HALL_FUZZ_INSTALL_DIR);
    std::abort();
  }
}

namespace {

// What an input can leave in the registry, counted.
struct RegistryCounts {
  unsigned types = 0;
  unsigned files = 0;
  unsigned globals = 0;
  unsigned pending = 0;
  unsigned constants = 0;
  bool operator==(const RegistryCounts&) const = default;
};

RegistryCounts CountRegistry() {
  VField::VFTypeManager& manager = VField::VFTypeManager::GetInstance();
  return RegistryCounts{manager.GetTypes().GetCount(), manager.GetLoadedFiles().GetCount(), manager.GetGlobalCount(),
                        manager.GetPendingTypes().GetCount(), manager.GetEnumConstants().GetCount()};
}

}  // namespace

namespace {
std::string g_loadedTypes;
RegistryCounts g_typeCounts;

void LoadTypesCounted(const char* files) {
  LoadTypes(files);
  g_loadedTypes = files;
  g_typeCounts = CountRegistry();
}
}  // namespace

TypesFor::TypesFor(const char* files) : files_(files) {
  if (g_loadedTypes != files) LoadTypesCounted(files);
}

TypesFor::~TypesFor() {
  if (!(CountRegistry() == g_typeCounts)) LoadTypesCounted(files_);
}

bool LoadDataText(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteInput(name, data, size);
  VField::VFFileVarBase* variable = nullptr;
  MTS::_String include;
  const bool read = VField::LoadDataFile(MTS::_String(platform::WindowsPath(path).c_str()), &variable, &include,
                                         DataFolder());
  delete variable;
  return read;
}

int DataFileTarget(const char* types, const char* name, const std::uint8_t* data, std::size_t size) {
  Setup();
  const TypesFor registry(types);
  LoadDataText(name, data, size);
  return 0;
}

}  // namespace fuzz

// AFL++'s driver calls this once before its fork server starts, so that the instance's
// children share one folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}
