#include "socket/IoContextStore.h"

#include <new>

namespace sock {

// The payload is a node's first member: a context's address is its node's.
static_assert(std::is_standard_layout_v<IoContextStore::Node>);

_PER_IO_CONTEXT* IoContextStore::GetFree() {
  Node* node;
  {
    // One hold of the lock: a new node is on the free list between AddNew and Remove,
    // where no other thread may take it.
    MTS::_AutoLock guard(free_.GetLock());
    node = free_.GetHead();
    if (!node) {
      try {
        node = free_.AddNew(nullptr);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    free_.Remove(node);
  }
  node->payload.Clear();
  return &node->payload;
}

void IoContextStore::MoveTo(List& list, _PER_IO_CONTEXT* context) {
  Node* node = NodeOf(context);
  if (node->owner) node->owner->Remove(node);
  list.AddTail(node);
}

bool IoContextStore::TakeFrom(List& list, _PER_IO_CONTEXT* context) {
  Node* node = NodeOf(context);
  MTS::_AutoLock guard(list.GetLock());
  if (node->owner != &list) return false;
  list.Remove(node);
  return true;
}

void IoContextStore::EnterFree(_PER_IO_CONTEXT* context) {
  if (context) MoveTo(free_, context);
}

void IoContextStore::EnterAccept(_PER_IO_CONTEXT* context) {
  if (context) MoveTo(accept_, context);
}

bool IoContextStore::ExitAccept(_PER_IO_CONTEXT* context) {
  return context && TakeFrom(accept_, context);
}

void IoContextStore::EnterReceive(_PER_IO_CONTEXT* context) {
  if (context) MoveTo(receive_, context);
}

void IoContextStore::EnterSend(_PER_IO_CONTEXT* context) {
  if (context) MoveTo(send_, context);
}

bool IoContextStore::RemoveSend(_PER_IO_CONTEXT* context) {
  return context && TakeFrom(send_, context);
}

void IoContextStore::Release() {
  send_.Clear();
  receive_.Clear();
  accept_.Clear();
  free_.Clear();
}

std::vector<std::pair<_PER_IO_CONTEXT*, SOCKET>> IoContextStore::AcceptSockets() {
  std::vector<std::pair<_PER_IO_CONTEXT*, SOCKET>> sockets;
  MTS::_AutoLock guard(accept_.GetLock());
  for (Node* node = accept_.GetHead(); node; node = node->next) {
    sockets.emplace_back(&node->payload, node->payload.m_Socket);
  }
  return sockets;
}

}  // namespace sock
