/*
 * Copies adapter and device descriptions, shares one device among counted holders, and lists,
 * finds and switches the Windows display modes. EnumModes has to run first, because FindMode and
 * ChangeMode work on the list it fills and on the current mode it records. ChangeMode remembers a
 * successful switch, and the destructor uses that to return to the recorded mode.
 */
#include "framework/VFDisplayModes.h"

#include <cstring>

#include "platform/kernel/MessageBox.h"
#include "platform/user/User.h"

namespace VField {

VFRDeviceInfo& VFRDeviceInfo::operator=(const VFRDeviceInfo& other) {
  // Without this check, Clear would empty the very list about to be copied.
  if (this == &other) return *this;
  deviceType = other.deviceType;
  formats.Clear();
  for (unsigned i = 0; i < other.formats.GetCount(); ++i) formats.Add(other.formats.GetAt(i));
  return *this;
}

VFRAdapterInfo& VFRAdapterInfo::operator=(const VFRAdapterInfo& other) {
  if (this == &other) return *this;
  ordinal = other.ordinal;
  std::memcpy(identifier, other.identifier, sizeof identifier);
  value = other.value;
  modes.Clear();
  for (unsigned i = 0; i < other.modes.GetCount(); ++i) modes.Add(other.modes.GetAt(i));
  devices.Clear();
  for (unsigned i = 0; i < other.devices.GetCount(); ++i) devices.Add(other.devices.GetAt(i));
  return *this;
}

VFSPDevice::VFSPDevice(VFDeviceInterface* device) {
  if (!device) return;
  record_ = new Record();
  // The caller's reference is taken over without an AddRef; the last Reset releases it.
  record_->device = device;
}

VFSPDevice::VFSPDevice(const VFSPDevice& other) : record_(other.record_) {
  if (record_) record_->count.fetch_add(1, std::memory_order_relaxed);
}

VFSPDevice& VFSPDevice::operator=(const VFSPDevice& other) {
  // Holders of the same record, self-assignment included, need no change of count.
  if (record_ == other.record_) return *this;
  if (other.record_) other.record_->count.fetch_add(1, std::memory_order_relaxed);
  Reset();
  record_ = other.record_;
  return *this;
}

void VFSPDevice::Reset() {
  Record* record = record_;
  record_ = nullptr;
  // fetch_sub returns the count before the decrement: with two holders the first Reset sees 2 and
  // leaves, the second sees 1 and frees. Acquire-release order makes the other holders' writes
  // visible before the delete.
  if (!record || record->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (record->device) record->device->Release();
  delete record;
}

}  // namespace VField

namespace {

const char* ChangeFailureText(LONG result) {
  switch (result) {
    case DISP_CHANGE_RESTART:
      return "为使图形模式生效计算机必须重新启动!";
    case DISP_CHANGE_FAILED:
      return "指定图形模式的显示驱动失效!";
    case DISP_CHANGE_BADMODE:
      return "不支持图形模式!";
    case DISP_CHANGE_NOTUPDATED:
      return "在WindowsNT中不能把设置写入注册表!";
    case DISP_CHANGE_BADFLAGS:
      return "标志的无效设置被传送!";
    case DISP_CHANGE_BADPARAM:
      return "一个无效的参数被传递!";
    default:
      return nullptr;
  }
}

}  // namespace

VFDisplayModes::~VFDisplayModes() {
  if (m_switchedMode != -1) ChangeMode(m_currentMode);
}

DEVMODEA VFDisplayModes::BlankRecord() {
  DEVMODEA mode{};
  // Windows requires dmSize to be set before the call; dmDriverExtra 0 says that no room for
  // private driver data follows.
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmDriverExtra = 0;
  return mode;
}

bool VFDisplayModes::EnumModes() {
  for (DWORD i = 0;; ++i) {
    DEVMODEA mode = BlankRecord();
    if (!EnumDisplaySettingsA(nullptr, i, &mode)) break;
    m_modes.Add(mode);
  }
  // Comes after the loop because the current settings are searched for in the filled list; -1
  // means no entry matched.
  m_currentMode = static_cast<std::int16_t>(FindCurrentMode());
  return true;
}

int VFDisplayModes::FindCurrentMode() {
  if (m_modes.GetCount() == 0) return -1;
  DEVMODEA current = BlankRecord();
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current)) return -1;
  for (unsigned i = 0; i < m_modes.GetCount(); ++i) {
    const DEVMODEA& mode = m_modes.GetAt(i);
    if (mode.dmBitsPerPel == current.dmBitsPerPel && mode.dmPelsWidth == current.dmPelsWidth &&
        mode.dmPelsHeight == current.dmPelsHeight && mode.dmDisplayFlags == current.dmDisplayFlags &&
        mode.dmDisplayFrequency == current.dmDisplayFrequency) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const DEVMODEA* VFDisplayModes::GetCurrentMode() const {
  if (m_currentMode < 0 || static_cast<unsigned>(m_currentMode) >= m_modes.GetCount()) return nullptr;
  return &m_modes.GetAt(static_cast<unsigned>(m_currentMode));
}

// Prefers the current refresh rate, otherwise takes the last listed lower one. With 75 Hz current
// and 60, 70 and 85 listed, 60 and then 70 are noted, 85 is passed over and the index of 70 is
// returned. If only higher rates fit, the result is kNoMode.
std::uint16_t VFDisplayModes::FindMode(std::uint32_t bitsPerPixel, std::uint32_t width, std::uint32_t height) {
  const DEVMODEA* current = GetCurrentMode();
  const std::uint32_t wanted = current ? current->dmDisplayFrequency : 0;
  std::uint16_t lower = kNoMode;
  // Stopping below kNoMode keeps a real index from being mistaken for "none".
  for (unsigned i = 0; i < m_modes.GetCount() && i < kNoMode; ++i) {
    const DEVMODEA& mode = m_modes.GetAt(i);
    if (mode.dmBitsPerPel != bitsPerPixel || mode.dmPelsWidth != width || mode.dmPelsHeight != height) continue;
    if (mode.dmDisplayFrequency == wanted) return static_cast<std::uint16_t>(i);
    if (mode.dmDisplayFrequency < wanted) lower = static_cast<std::uint16_t>(i);
  }
  return lower;
}

// An index outside the list returns -1 with no message, and the display is left alone.
LONG VFDisplayModes::ChangeMode(std::int16_t index) {
  if (index < 0 || static_cast<unsigned>(index) >= m_modes.GetCount()) return -1;
  m_switchedMode = -1;
  DEVMODEA mode = m_modes.GetAt(static_cast<unsigned>(index));
  // CDS_FULLSCREEN makes the change temporary, so it is not saved in the registry.
  const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
  if (result == DISP_CHANGE_SUCCESSFUL) {
    m_switchedMode = index;
    return 0;
  }
  // Result codes without a text are returned silently; otherwise the box holds the caller until it
  // is closed.
  if (const char* text = ChangeFailureText(result)) MessageBoxA(nullptr, text, "", MB_OK);
  return result;
}
