#pragma once
// Helpers of the runtime tests: a device that records what is sent to it, a runtime
// manager that plays the lobby's part (the standard package operations and the lobby's
// per-tick step), and a scoped test clock.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/GSGlobalID.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "platform/kernel/Time.h"
#include "socket/VFPureDevice.h"

namespace runtime_test {

using Bytes = std::vector<std::uint8_t>;

class FakeDevice : public VField::VFPureDevice {
 public:
  int OnInit() override { return 0; }
  int OnParsing(const unsigned char*, int length, unsigned int) override { return length; }
  int SendData(const unsigned char* data, int length, unsigned int) override {
    std::lock_guard<std::mutex> guard(lock_);
    sent_.emplace_back(data, data + (data && length > 0 ? length : 0));
    return length;
  }
  int OnClose(CECloseMode) override { return 0; }
  int GetLayerName() override { return 0; }
  int GetState() override { return 2; }
  void SetState(int) override {}
  int _OnParsing(const unsigned char*, int length, unsigned int) override { return length; }
  int _SendData(const unsigned char*, int length, unsigned int, unsigned char) override { return length; }
  int OnParsingBigData(CRBigDataBufferInfo*, unsigned int) override { return 0; }
  int SendBigData(const unsigned char*, int, unsigned int) override { return 0; }
  void OnServerTimeChange(float) override {}

  std::vector<Bytes> Sent() {
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    sent_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<Bytes> sent_;
};

// The lobby's manager in small: packages move with the dispatcher's standard operations
// and Run is the lobby's three dispatcher steps.
class TestManager : public VField::VFGSManager {
 public:
  bool FetchPackages() override { return GetDispatcher()->MoveIncomingToWork(); }
  void ReleasePackage(VField::VFRNetBuffer* package) override { GetDispatcher()->MoveToDone(package); }
  VField::GSObjectPure* FindObject(const VField::GSGlobalID& id) override {
    for (auto& entry : objects) {
      if (entry.id.kind == id.kind && entry.id.index == id.index) return entry.object;
    }
    return nullptr;
  }
  VField::VFPureDevice* GetObjectDevice(VField::GSObjectPure* object) override {
    for (auto& entry : objects) {
      if (entry.object == object) return entry.device;
    }
    return nullptr;
  }
  int Broadcast(const std::uint8_t* packet, int length, unsigned flags) override {
    broadcasts.emplace_back(packet, packet + length);
    return length;
  }
  // Stands for the lobby's hand-over to the UI thread; counts the hand-overs.
  void RunOnTypeSystemThread(void (*task)(void*), void* context) override {
    ++typeThreadRuns;
    task(context);
  }
  void LobbyRun(float t) {
    StepTime(t, true);
    GetDispatcher()->DispatchIncoming(this);
    GetDispatcher()->DispatchPending(this);
    GetDispatcher()->RecycleBuffers();
  }

  struct Object {
    VField::GSGlobalID id;
    VField::GSObjectPure* object;
    VField::VFPureDevice* device;
  };
  std::vector<Object> objects;
  std::vector<Bytes> broadcasts;
  int typeThreadRuns = 0;
};

// A monotonic test clock in nanoseconds for as long as the object lives.
class TestClock {
 public:
  explicit TestClock(std::int64_t startNs) : now_(startNs) {
    platform::SetMonotonicClockOverride([this] { return now_.load(); });
  }
  ~TestClock() { platform::SetMonotonicClockOverride(nullptr); }
  void Set(std::int64_t ns) { now_.store(ns); }
  void AdvanceMs(std::int64_t ms) { now_.fetch_add(ms * 1000000); }

 private:
  std::atomic<std::int64_t> now_;
};

// Queues a package as a receive thread would.
inline VField::VFRNetBuffer* Queue(const Bytes& payload, VField::VFPureDevice* source = nullptr) {
  VFNetDispatcher& dispatcher = VFNetDispatcher::GetInstance();
  VFNetDispatcher::QueueLock hold(dispatcher);
  VField::VFRNetBuffer* package = dispatcher.QueueNewBuffer();
  std::memcpy(package->payload, payload.data(), payload.size());
  package->length = static_cast<std::uint32_t>(payload.size());
  package->source = source;
  return package;
}

inline Bytes Message(std::uint16_t code, std::uint8_t sub, std::uint8_t tag = 0) {
  return Bytes{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), sub, tag};
}

}  // namespace runtime_test
