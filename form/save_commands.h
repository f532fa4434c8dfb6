// The window's commands that write what it shows: the chart as a picture, the report of
// the recording as a page, the selected trip to the clipboard. Standard library only;
// the windows bring the dialogs, the encoders and the clipboard through FormView.
#pragma once

#include <string>
#include <string_view>

#include "chart/chart_state.h"
#include "form/form_view.h"
#include "journey/journey.h"
#include "text/cp1250.h"
#include "text/file_name.h"

namespace vantora {

namespace texts {
inline constexpr auto kPictureTitle = W("Kép mentése");
inline constexpr auto kReportTitle = W("Jelentés mentése");
inline constexpr auto kPictureFilter = W("PNG kép|*.png|BMP kép|*.bmp");
inline constexpr auto kReportFilter = W("HTML jelentés|*.html");
inline constexpr auto kWriteError = W("Írási hiba a %s fájlban.");
inline constexpr auto kNoPicture = W("A grafikonnak nincs menthető képe.");
inline constexpr auto kWouldOverwriteRecording =
    W("A %s fájl a megnyitott adatfájl, nem írom felül!");
}  // namespace texts

// The selected trip's five label texts, top to bottom, and its list item, separated by
// tabs: UTF-8, one line without its end.
std::string TripCopyText(const UtRecord& trip);

// The file name the user chose, with the extension of the chosen filter ("*.png") added
// when it has none.
FileName WithFilterExtension(const FileName& name, std::string_view filter_cp1250,
                             int filter_index);

// The filter (from 1) whose pattern is the name's own extension, whatever its case:
// "kep.bmp" is a BMP picture whichever type the dialog showed; nullopt for another name.
std::optional<int> FilterOfExtension(const FileName& name, std::string_view filter_cp1250);

class SaveCommands {
 public:
  SaveCommands(FormView& view, Journey& journey, const ChartState& chart)
      : view_(view), journey_(journey), chart_(chart) {}

  // Whether a load has succeeded: what the commands save is there.
  bool RecordingOpen() const { return journey_.LoadedFile.has_value(); }
  // Greys or enables the commands that need a recording.
  void Update();

  void SavePicture();
  void SaveReport();
  void CopyTrip();

 private:
  std::optional<FileName> Choose(std::string_view title_cp1250, std::string_view filter_cp1250,
                                 std::string_view extension, int& filter_index);
  void Write(const FileName& name, std::string_view bytes);
  void Fail(std::string_view format, const FileName& name);

  FormView& view_;
  Journey& journey_;
  const ChartState& chart_;
};

}  // namespace vantora
