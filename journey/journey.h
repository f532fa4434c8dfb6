// journey/: the recording, standard library only. The image and the loader
// (records.h, loader.h), time and event texts (time_text.h, event_text.h),
// the trip scan (trips.h), the figures (statistics.h), and here the state
// and the commands over them.
//
// The recording and everything worked out from it: the state that the main
// window owns and the commands that change it and show it. The figures and
// texts themselves are plain functions (trips.h, statistics.h); this class
// pushes them to the window, which it reaches only through JourneyView.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "journey/event_text.h"
#include "journey/journey_view.h"
#include "journey/records.h"
#include "journey/statistics.h"
#include "journey/trips.h"
#include "text/file_name.h"
#include "text/text.h"

namespace vantora {

class Journey {
 public:
  explicit Journey(JourneyView& view) : view_(view) {}
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  // Start-up of the main window as far as the recording goes: event texts,
  // scroll maximum, caption, empty image and trip table, first statistics
  // and trip list, then the command-line file when there is one.
  void StartUp(const std::optional<FileName>& first_argument);

  // Loads a data file: from the command line when OpenFromCommandLine is
  // set, else from the open dialog.
  void Open1Click();
  // The global figures into Label8 and Label9.
  void SetGlobalLabel();
  // The trip scan into UtTable and ListBox1; selects the first trip.
  void FillUtStruct();
  bool GetUt(int n) {
    trips_written_ = std::max(trips_written_, n + 1);
    return vantora::GetUt(DataImage, UtTable, ScanPos, n, &SecondsOverLimit);
  }
  // The selected trip's figures into Label2..Label6, ScrollBar1 to its start.
  void ListBox1Click();

  // Time of the sample at `a`; a pointer to FormatPackedTime's buffer or to a
  // constant text. Shows at most one unknown-data box at a time.
  const char* TimeTextAt(std::uint32_t a);

  // Fill the image with rcFill and every trip record with its start-up state
  // (those that no scan has written are in it already).
  void ResetImage();
  void ResetTrips();

  // State under the names the rest of the program knows it by.
  Image DataImage{};
  UtTableArray UtTable{};
  std::uint32_t ScanPos = 0;
  // What the walks count besides: the figures of the last global walk, and each trip's
  // seconds over the limit.
  GlobalSpeeds Global{};
  TripSecondsOverLimit SecondsOverLimit{};
  // How many records of UtTable the trip list shows.
  int ListedTrips = 0;
  bool OpenFromCommandLine = false;
  bool RepaintNeeded = false;
  EventTexts Events{};
  std::optional<FileName> CommandLineFile;
  // Where a load dumps the image; none for tools that must not write.
  std::optional<FileName> DumpFile = NamePath("torold");
  // Whether the last Open1Click reached its refresh.
  bool LastLoadRefreshed = false;
  // The file of the last load that reached its refresh: the recording shown.
  std::optional<FileName> LoadedFile;

  JourneyView& view() { return view_; }

 private:
  void ShowUnknownData(UnknownData unknown);
  // SetGlobalLabel and FillUtStruct in one, as a load and start-up run them; and their
  // halves that show what the walks found.
  void ShowFigures();
  // The same over the start-up image.
  void ShowStartUpFigures();
  void ShowGlobal(const GlobalSpeeds& speeds);
  void ListTrips(int listed);
  // What the caption shows after a failed load: the new name stays once the
  // image is the new one; before that the window says no file is open.
  enum class CaptionAfter { NewName, NoFile };
  void FailLoad(const Text& message, std::string_view category, CaptionAfter caption);
  // The start-up image's fill, when StartUp left it for later (see there).
  void FillImageIfDue();

  JourneyView& view_;
  bool unknown_box_open_ = false;
  bool image_fill_due_ = false;
  // A load reads its file here; kept between loads so that none allocates.
  Image staging_{};
  // Kept by ShowFigures from its global walk for its trip scan; room kept between loads.
  SampleRunMemo runs_;
  // The list item or label text being made; its room kept from one to the next.
  std::string text_;
  // Records 0 to trips_written_ - 1 may hold an earlier image's trips.
  int trips_written_ = 0;
};

}  // namespace vantora
