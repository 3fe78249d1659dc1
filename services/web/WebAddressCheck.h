#pragma once
// Which addresses the lobby's embedded web views open: the hall's and Strings.ini's
// addresses come from outside the program, and a view would open any file of the machine
// or any scheme it is handed. Opened are http and https addresses, "about:blank", files
// inside the installation folder and addresses without a scheme that climb out of nothing
// (the view takes them as web addresses); anything else is refused.
//
// Threads: any.

#include <string>

#include "base/String.h"

namespace services {

enum class WebAddressUse { kEmpty, kOpen, kRefuse };

// installFolder: the installation's absolute folder (the program's current folder).
WebAddressUse CheckWebAddress(const MTS::_String& address, const std::string& installFolder);

}  // namespace services
