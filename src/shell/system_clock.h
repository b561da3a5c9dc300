#pragma once
// What the program may do with the computer's clock.

namespace lumatafel {

/// True when this process has the right to set the system clock (CAP_SYS_TIME in its effective
/// set, which root normally has). Only asks; the clock is never touched.
bool ProcessMaySetClock();

}  // namespace lumatafel
