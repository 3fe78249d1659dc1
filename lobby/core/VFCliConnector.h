#pragma once
// VFCliConnector: the client side of one connection to a server of the hall (log-in, hall
// or game server). On top of the framework's connector it connects on a thread of its
// own, hands every received package to the network dispatcher with itself as the source,
// runs the client's half of time synchronisation on the receive thread, and raises the
// local connection events (code 8: closed by the peer, connect result), which travel
// through the dispatcher like server packages. It names the window that receives its
// packages (WM_NETEVENT) and the handler that window passes them to.
//
// Rules for what arrives from the wire: code 8 is the connector's own and is dropped when
// a server sends it; a time package (code 1) shorter than its 25 bytes is ignored, and a
// reply whose round trip is zero or below never sets the clock.
//
// Live connectors are listed process-wide: a package outlives the connector that
// received it in the dispatcher's queues, so its source is looked up in that list before
// it is used (NotifyWindowOf, RouteNetEvent); a destroyed connector is out of the list
// and out of the connection manager's live connections before it is freed. A new
// connector may take a destroyed one's address, so every connector has a serial number
// of its own, which its packages carry: a package finds its connector by both, and one
// whose connector is gone is dropped.
//
// Threads:
// - UI thread: construction, ConnectAsync, KillConnectThread, Close, requests (SendData),
//   the setters, destruction.
// - Receive thread: OnParsing, OnClose and the time answers.
// - Connect thread: one attempt (ConnectToServer, OnConnectDone).
// - The connection manager's timer thread: time requests (SendData).
// SendData holds the connector's send lock for one whole frame. The connector's own lock
// guards the connect thread's handle and the attempt number; lock order: the connector's
// lock, then the dispatcher's. The notify window and the handler are atomics.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "framework/VFClientConnector.h"
#include "framework/VFRNetBuffer.h"
#include "platform/kernel/WinTypes.h"
#include "platform/user/UserTypes.h"

class VFSocketEventHandle;

class VFCliConnector : public VField::VFClientConnector {
 public:
  // Round trips below these set the manager's synchronised state and restart its timer.
  static constexpr double kSynchronisedRoundTrip = 0.1;
  static constexpr double kRestartTimerRoundTrip = 0.01;

  VFCliConnector();
  // Abandons a running attempt, leaves both lists, waits for an abandoned attempt's
  // thread to let go of this object, then stops the socket's threads.
  ~VFCliConnector() override;

  int OnParsing(const unsigned char* data, int length, unsigned int user) override;
  int SendData(const unsigned char* data, int length, unsigned int user) override;
  int OnClose(CECloseMode closer) override;
  // Called by the connect thread after its attempt: queues the connect result unless the
  // attempt was abandoned, and releases the thread's handle. 0.
  virtual int OnConnectDone();

  void SetNotifyWnd(HWND window) { m_notifyWnd.store(window); }
  HWND GetNotifyWnd() const { return m_notifyWnd.load(); }
  void SetEventHandle(VFSocketEventHandle* handler) { m_eventHandle.store(handler); }
  VFSocketEventHandle* GetEventHandle() const { return m_eventHandle.load(); }

  // Starts a connect attempt to address (network byte order, as inet_addr gives it) and
  // port on a new thread; the result arrives as the connect-result event. False, and
  // nothing happens, while an attempt runs or the socket is connected.
  bool ConnectAsync(std::uint32_t address, std::uint16_t port);
  bool IsConnectThreadRunning();
  // Abandons a running attempt: its connect or handshake is cut short (a close of the
  // program's own, so no event), and it delivers no connect result. Returns at once.
  void KillConnectThread();
  // The socket's state while a connection stands.
  static constexpr int kStateConnected = 2;
  bool IsConnected() { return GetState() == kStateConnected; }
  // Abandons an attempt under way and closes a standing connection (the program's own
  // close: no closed event).
  void Disconnect();

  std::uint32_t GetAddress() const { return m_address; }
  std::uint16_t GetPort() const { return m_port; }

  // This connector's serial number, given at construction, never 0 and never reused.
  std::uint64_t GetSerial() const { return m_serial; }
  // Whether this connector received the package (or raised its event).
  bool IsSourceOf(const VField::VFRNetBuffer* package) const;
  // The notify window of the live connector that is the source of a package; null when
  // that connector is gone or has none. Any thread.
  static HWND NotifyWindowOf(const VField::VFRNetBuffer* package);
  // The main window's handling of WM_NETEVENT: the package's source connector, when it
  // is still live, passes (code, payload) to its event handler. 0. UI thread.
  static LRESULT RouteNetEvent(WPARAM code, LPARAM payload);

 private:
  struct Attempt;
  static DWORD ConnectThreadProc(void* attempt);
  void RunAttempt(unsigned number);
  // Queues a received message, or a local event, as a package of this connector.
  void Queue(const void* data, int length);
  // The client's half of the clock exchange for a complete code-1 package.
  void TakeTimePackage(const unsigned char* data, int length);

  // How long a new attempt waits for an abandoned one's thread to let go of the socket.
  static constexpr int kAbandonedAttemptWaitMs = 3000;

  const std::uint64_t m_serial;
  std::atomic<VFSocketEventHandle*> m_eventHandle{nullptr};
  std::atomic<HWND> m_notifyWnd{nullptr};
  std::uint32_t m_address = 0;
  std::uint16_t m_port = 0;

  std::mutex m_sendLock;
  std::mutex m_lock;  // the connect thread's handle, the attempt number, the thread count
  std::condition_variable m_threadGone;
  HANDLE m_hConnectThread = nullptr;
  unsigned m_attempt = 0;  // the attempt that may report; anything older is abandoned
  int m_connectThreads = 0;  // connect threads that still touch this object
};
