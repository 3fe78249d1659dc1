#pragma once
// VField::VFClientConnector: the framework's client connection, a sock::CSimpleSocket whose
// receive step hands every message to the network dispatcher, except the clock exchange
// (code 1), which it answers on the receive thread. A reply (state 1) is taken at once and
// also queued, so the tick thread's VFNCSynTime takes it again with a later reading.
//
// Threads: OnParsing runs on the connection's receive thread; the queueing is done
// entirely under the dispatcher lock. Everything else is CSimpleSocket's.

#include "socket/SimpleSocket.h"

namespace VField {

class VFClientConnector : public sock::CSimpleSocket {
 public:
  VFClientConnector() = default;
  // Stops the socket's threads before this object's part goes.
  ~VFClientConnector() override;

  int OnParsing(const unsigned char* data, int length, unsigned int user) override;

 protected:
  // Copies the message into a free package with this connector as its source and
  // appends it to the dispatcher's incoming list. A message longer than a package is
  // dropped.
  void QueuePayload(const unsigned char* data, int length);
};

}  // namespace VField
