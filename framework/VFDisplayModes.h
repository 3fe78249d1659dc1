#pragma once
// VFDisplayModes: the display modes of the primary display: lists them, finds the current
// one and a requested one, and switches the display, explaining a refused switch in a
// message box. Destroying it after a switch switches back to the mode found at start.
// It also carries the adapter records of the graphics-device layer (VField::VFRAdapterInfo)
// that nothing in this program fills.
//
// Threads: the UI thread only.

#include <atomic>
#include <cstdint>

#include "base/ArrayAlloc.h"
#include "base/ArrayList.h"
#include "platform/user/UserTypes.h"

// A display mode record of the graphics-device layer.
struct _D3DDISPLAYMODE {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t RefreshRate = 0;
  std::uint32_t Format = 0;
};

namespace VField {

// A device of an adapter: its type and the display formats it accepts.
struct VFRDeviceInfo {
  std::uint32_t deviceType = 0;
  MTLN::_ArrayList<std::uint32_t> formats;

  VFRDeviceInfo() = default;
  VFRDeviceInfo(const VFRDeviceInfo& other) { *this = other; }
  VFRDeviceInfo& operator=(const VFRDeviceInfo& other);
};

struct VFRAdapterInfo {
  static constexpr int kIdentifierSize = 1100;

  std::uint32_t ordinal = 0xFFFFFFFFu;  // -1: empty
  std::uint8_t identifier[kIdentifierSize] = {};
  std::uint32_t value = 0;
  MTLN::_ArrayList<_D3DDISPLAYMODE> modes;
  MTLN::_ArrayList<VFRDeviceInfo> devices;

  VFRAdapterInfo() = default;
  // Every field and both lists, element by element.
  VFRAdapterInfo(const VFRAdapterInfo& other) { *this = other; }
  VFRAdapterInfo& operator=(const VFRAdapterInfo& other);
};

// The device interface a holder shares; Release is the interface's own.
class VFDeviceInterface {
 public:
  virtual unsigned long Release() = 0;

 protected:
  ~VFDeviceInterface() = default;
};

// A shared holder of a device interface: the last holder to go releases the interface.
// Threads: the count is atomic.
class VFSPDevice {
 public:
  VFSPDevice() = default;
  explicit VFSPDevice(VFDeviceInterface* device);
  VFSPDevice(const VFSPDevice& other);
  VFSPDevice& operator=(const VFSPDevice& other);
  ~VFSPDevice() { Reset(); }

  VFDeviceInterface* Get() const { return record_ ? record_->device : nullptr; }
  void Reset();

 private:
  struct Record : MTS::_PoolObject<Record> {
    std::atomic<int> count{1};
    VFDeviceInterface* device = nullptr;
  };
  Record* record_ = nullptr;
};

}  // namespace VField

class VFDisplayModes {
 public:
  static constexpr std::uint16_t kNoMode = 0xFFFF;

  VFDisplayModes() = default;
  ~VFDisplayModes();
  VFDisplayModes(const VFDisplayModes&) = delete;
  VFDisplayModes& operator=(const VFDisplayModes&) = delete;

  // Lists every mode the system offers (from index 0 to the first refused one), then
  // finds the current one. Always true.
  bool EnumModes();
  // Index of the listed mode equal to the current settings, -1 when none.
  int FindCurrentMode();
  // The mode of that depth and size with the current mode's frequency, else the last one
  // seen with a lower frequency, else kNoMode.
  std::uint16_t FindMode(std::uint32_t bitsPerPixel, std::uint32_t width, std::uint32_t height);
  // The system's result code; -1 for an index outside the list. A refused switch shows
  // its explanation in a box without owner.
  LONG ChangeMode(std::int16_t index);

  // The record of the current mode, null when none was found.
  const DEVMODEA* GetCurrentMode() const;
  std::int16_t GetCurrentModeIndex() const { return m_currentMode; }
  std::int16_t GetSwitchedModeIndex() const { return m_switchedMode; }
  MTLN::_ArrayList<DEVMODEA>& GetModes() { return m_modes; }

 private:
  static DEVMODEA BlankRecord();

  MTLN::_ArrayList<VField::VFRAdapterInfo> m_adapters;
  bool m_flagA = true;
  bool m_flagB = true;
  std::uint32_t m_width = 800;
  std::uint32_t m_height = 600;
  std::uint32_t m_settingA = 5;
  std::uint32_t m_settingB = 15;
  std::uint32_t m_otherSettings[5] = {};
  std::int16_t m_currentMode = -1;
  std::int16_t m_switchedMode = -1;
  MTLN::_ArrayList<DEVMODEA> m_modes;
  MTLN::_ArrayList<std::uint32_t> m_formats;
};
