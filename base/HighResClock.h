#pragma once
// HighResClock: the process-wide clock in seconds, read from the performance counter, with
// a second ("synchronised") reading corrected by an offset that time synchronisation
// measures against the server.
//
// Threads: any. The tick thread, the receive threads and the timer threads sample it
// without a lock; every time value is an atomic, so a reader always sees a value whole,
// from the previous or the current sample (the fields of one sample are not read as a set).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class HighResClock {
 public:
  // The process-wide clock, built on first use (which takes a first sample). It is never
  // destroyed: timer and receive threads may sample it while the process exits.
  static HighResClock& GetInstance();

  HighResClock(const HighResClock&) = delete;
  HighResClock& operator=(const HighResClock&) = delete;

  // Takes a sample now and returns its seconds; -1.0, changing nothing, when there is no
  // performance counter.
  double Sample();
  // Sample, also handing out that sample's synchronised seconds: other threads sample too,
  // so the shared fields read afterwards may already hold a later sample.
  double Sample(double& syncSeconds);
  void Update() { Sample(); }
  // Sets the last sample by hand (the lobby's tick driven by given seconds): seconds :=
  // value, synchronised seconds := value minus the referenced offset, both also in
  // milliseconds. Returns the value.
  double SetSeconds(double seconds);

  double GetSeconds() const { return seconds_.load(std::memory_order_relaxed); }
  double GetSyncTime() const { return syncSeconds_.load(std::memory_order_relaxed); }

  // The offset that synchronised seconds subtract from the next sample on; null removes
  // it. Time synchronisation points it at this clock's own `offset`. A plain double is
  // read without synchronisation: only a thread that also samples may write it.
  void SetOffsetRef(const std::atomic<double>* offset);
  void SetOffsetRef(const double* offset);
  void SetOffsetRef(std::nullptr_t) { SetOffsetRef(static_cast<const std::atomic<double>*>(nullptr)); }

  // Days of the year before each month, for normal and for leap years.
  const std::array<std::int32_t, 12> normalMonthStart;
  const std::array<std::int32_t, 12> leapMonthStart;

  // Written and read as plain fields by time synchronisation.
  std::atomic<double> roundTrip{1e99};  // last measured round trip (s)
  std::atomic<double> offset{0.0};      // this clock minus the server's clock (s)
  // The two times of the last sample times 1000, truncated toward zero.
  std::atomic<std::int32_t> milliseconds{0};
  std::atomic<std::int32_t> syncMilliseconds{0};

 private:
  HighResClock();
  // Stores a sample and returns its synchronised seconds.
  double Store(double seconds);
  double ReferencedOffset() const;

  bool counterAvailable_ = false;
  std::int64_t frequency_ = 0;
  std::atomic<const std::atomic<double>*> offsetRefAtomic_{nullptr};
  std::atomic<const double*> offsetRefPlain_{nullptr};
  std::atomic<double> seconds_{0.0};
  std::atomic<double> syncSeconds_{0.0};
};
