// Ends a Win32 start-up probe once its window has been painted for the first
// time: writes the performance counter at that moment (nanoseconds) to the
// file named by VANTORA_BENCH_OUT, which the launcher reads.
#pragma once

#include <windows.h>

namespace vantora::bench {

// Serves the messages until none of `window`'s paints are pending, then
// writes the time. Returns 0.
int RunUntilPainted(HWND window);
// The performance counter in nanoseconds, the clock the launcher reads too.
long long CounterNs();

}  // namespace vantora::bench
