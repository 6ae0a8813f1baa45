#include "tw/client/core/crash_filter.hpp"

namespace tw::client {

// A fatal signal ends the process as the system does it; panics are reported
// through the panic hook.
void install_crash_filter() {}

}  // namespace tw::client
