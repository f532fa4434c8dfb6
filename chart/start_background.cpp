/*
 * Gives the surface its first background and notes the source, which ReloadBackground switches on
 * at each redraw.
 */
#include "chart/start_background.h"

#include "journey/file_names.h"

namespace vantora {

bool LoadStartBackground(ChartState& state, ChartSurface& ChartBitmap) {
  if (FileExists(state.BackgroundFile)) {
    // Leaves before BackgroundSource is set, so the state keeps its earlier value.
    if (!ChartBitmap.LoadFile(state.BackgroundFile)) return false;
    state.BackgroundSource = Background::File;
  } else if (ChartBitmap.LoadResource()) {
    state.BackgroundSource = Background::Resource;
  } else {
    state.BackgroundSource = Background::None;
  }
  return true;
}

}  // namespace vantora
