// Ends a start-up probe once its window has been painted for the first time:
// prints the monotonic clock at that moment (nanoseconds) and quits.
#pragma once

class QWidget;

namespace vantora::bench {

// Watches `window`; after the frame that first paints it has been flushed,
// writes the time to stdout and quits the application.
void QuitAfterFirstPaint(QWidget& window);
// The same for the first paint of `widget` after `ready` has become true.
void QuitAfterPaintOnce(QWidget& widget, bool (*ready)(QWidget& widget));

// CLOCK_MONOTONIC in nanoseconds, the clock the launcher reads too.
long long MonotonicNs();

}  // namespace vantora::bench
