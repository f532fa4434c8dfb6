/*
 * Picks the start-up background and records its source, which later redraws reload from.
 */
#include "chart/qt/start_background.h"

#include "journey/file_names.h"

namespace vantora {

StartBackground LoadStartBackground(ChartState& state) {
  QImage image;
  if (FileExists(state.Background.file)) {
    // An unreadable file does not fall back to the resource; the state is still untouched, as only
    // the local image was passed.
    if (!LoadBitmapFile(state.Background.file, image)) return StartBackground::FileUnreadable;
    state.BackgroundSource = kBackgroundFile;
  } else if (LoadBitmapResource(state.Background.resource, image)) {
    state.BackgroundSource = kBackgroundResource;
  } else {
    state.BackgroundSource = kNoBackground;
    return StartBackground::None;
  }
  state.ChartBitmap = image;
  // Redraws fall back on this picture once the source fails to load.
  state.LastBackground = image;
  return state.BackgroundSource == kBackgroundFile ? StartBackground::File
                                                   : StartBackground::Resource;
}

}  // namespace vantora
