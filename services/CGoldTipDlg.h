#pragma once
// Game entry shows the not-enough-gold notice first (see ResultNotices.h).
#include "services/ResultNotices.h"
