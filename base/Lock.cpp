/*
 * Checks the lock's size at compile time; its methods are inline.
 */
#include "base/Lock.h"

static_assert(sizeof(MTS::_Lock) == sizeof(CRITICAL_SECTION), "a lock is a critical section and nothing more");
