// What the main window's logic needs of a window, beyond what the journey
// code needs: each window library implements it (qt/ and the Win32 window),
// the tests implement it in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chart/chart_surface.h"
#include "chart/picture_format.h"
#include "journey/journey_view.h"
#include "text/file_name.h"

namespace vantora {

class FormView : public JourneyView {
 public:
  // Timer1: ticks every 250 ms while enabled.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Asks the message loop to end; a request made before the loop runs ends
  // it as soon as it does.
  virtual void Terminate() = 0;
  // The running executable's full path, from the operating system; empty
  // when it cannot be known.
  virtual FileName ProgramPath() = 0;
  // ChartBitmap, whose pictures Graph shows.
  virtual ChartSurface& ChartBitmap() = 0;

  // The menu entry of the command table's `index`, enabled or greyed.
  virtual void EnableCommand(std::size_t index, bool enabled) = 0;
  // The save dialog titled `title`, starting on `suggested`; the chosen name and the filter
  // chosen (counted from 1), nullopt when the user cancels. `filter` as the open dialog's.
  struct SaveChoice {
    FileName name;
    int filter_index = 1;
  };
  virtual std::optional<SaveChoice> ChooseSaveFile(std::string_view title_cp1250,
                                                   std::string_view filter_cp1250, int filter_index,
                                                   const FileName& suggested) = 0;
  // The picture Graph shows, as the bytes of a file of that format; nullopt when it has
  // none or it cannot be encoded.
  virtual std::optional<std::string> ShownPicture(PictureFormat format) = 0;
  // A picture apart from ChartBitmap: `draw` fills a fresh surface of the window's kind and
  // shows it; what it showed, as PNG, or nullopt when there is none.
  virtual std::optional<std::string> DrawnPng(const std::function<void(ChartSurface&)>& draw) = 0;
  // Puts the text (UTF-8) on the clipboard.
  virtual void CopyText(std::string_view utf8) = 0;
};

}  // namespace vantora
