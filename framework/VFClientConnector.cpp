/*
 * Sorts received messages by their leading bytes: ordinary ones are queued for the dispatcher,
 * while clock packets, with the time code first and a zero second, are handled by the state in
 * their third byte.
 */
#include "framework/VFClientConnector.h"

#include <cstring>

#include "framework/VFNCSynTime.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFRNetBuffer.h"

namespace VField {

VFClientConnector::~VFClientConnector() { StopThreads(); }

void VFClientConnector::QueuePayload(const unsigned char* data, int length) {
  VFNetDispatcher::GetInstance().QueueCopy(data, length, this);
}

int VFClientConnector::OnParsing(const unsigned char* data, int length, unsigned int user) {
  if (!data || length <= 0) return length;
  const bool timeCode = length >= 2 && data[0] == VFNCSynTime::kCode && data[1] == 0;
  if (!timeCode) {
    QueuePayload(data, length);
    return length;
  }
  // A short clock packet counts as consumed but is neither answered nor queued.
  if (length < VFNCSynTime::kPacketLength) return length;
  if (data[2] == 0) {
    // The answer is built in a copy because data is const; a longer request is cut to
    // kPayloadSize.
    unsigned char answer[VFRNetBuffer::kPayloadSize];
    const int n = length < VFRNetBuffer::kPayloadSize ? length : VFRNetBuffer::kPayloadSize;
    std::memcpy(answer, data, static_cast<std::size_t>(n));
    if (VFNCSynTime::AnswerRequest(answer, n)) SendData(answer, n, 0);
  } else if (data[2] == 1) {
    VFNCSynTime::TakeReply(data, length);
    QueuePayload(data, length);
  }
  return length;
}

}  // namespace VField
