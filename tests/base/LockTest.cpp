/*
 * Checks that a lock made of zero bytes reports itself uninitialised and lets Enter and Leave pass
 * without effect, while a constructed lock can be taken twice by one thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "base/Lock.h"

namespace {

TEST(Lock, ZeroFilledLockIsInertAndGuardNests) {
  alignas(MTS::_Lock) unsigned char storage[sizeof(MTS::_Lock)];
  std::memset(storage, 0, sizeof storage);
  auto* inert = reinterpret_cast<MTS::_Lock*>(storage);
  EXPECT_FALSE(inert->IsInitialised());
  inert->Enter();  // a lock whose constructor never ran does nothing
  inert->Leave();

  MTS::_Lock lock;
  EXPECT_TRUE(lock.IsInitialised());
  {
    MTS::_AutoLock outer(lock);
    MTS::_AutoLock inner(&lock);  // recursive
  }
}

}  // namespace
