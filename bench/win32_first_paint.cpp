/*
 * Paints a window and its children to the end, then takes the time and leaves it as one decimal
 * number for another process.
 */
#include "bench/win32_first_paint.h"

#include <cstdio>
#include <cstdlib>

namespace vantora::bench {

long long CounterNs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  // Multiplied as double, since ticks times 1e9 can overflow 64 bits.
  return static_cast<long long>(static_cast<double>(now.QuadPart) * 1e9 /
                                static_cast<double>(frequency.QuadPart));
}

int RunUntilPainted(HWND window) {
  UpdateWindow(window);
  // The children paint from the queue: serve it until no paint is left.
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return 0;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if ((GetQueueStatus(QS_PAINT) & QS_PAINT) == 0) break;
  }
  // GDI batches drawing calls; flushing first puts them inside the measured time.
  GdiFlush();
  const long long at = CounterNs();
  if (const char* out = std::getenv("VANTORA_BENCH_OUT")) {
    if (std::FILE* file = std::fopen(out, "w")) {
      std::fprintf(file, "%lld\n", at);
      std::fclose(file);
    }
  }
  return 0;
}

}  // namespace vantora::bench
