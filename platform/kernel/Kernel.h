#pragma once
// All kernel services of the platform layer.

#include "platform/kernel/Charset.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Find.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/MulDiv.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"
