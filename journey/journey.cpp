#include "journey/journey.h"

#include <algorithm>
#include <cstdio>

#include "journey/file_names.h"
#include "journey/journey_texts.h"
#include "journey/loader.h"
#include "journey/time_lookup.h"

namespace vantora {

namespace {
Text Caption(std::string_view category) {
  return Text(texts::kProduct).Cp1250(category);
}
}  // namespace

void Journey::ResetImage() {
  DataImage.fill(rcFill);
}

namespace {

void ResetRecords(UtTableArray& table, TripSecondsOverLimit& over, int from, int to) {
  if (from >= to) return;
  std::fill(table.begin() + from, table.begin() + to, UtRecord{});
  std::fill(over.begin() + from, over.begin() + to, 0);
}

}  // namespace

void Journey::ResetTrips() {
  // Only records a scan has written can differ from their start-up state.
  ResetRecords(UtTable, SecondsOverLimit, 0, trips_written_);
  trips_written_ = 0;
}

void Journey::StartUp(const std::optional<FileName>& first_argument) {
  OpenFromCommandLine = false;
  // Nothing loaded yet, whatever an earlier run in this process left.
  CommandLineFile.reset();
  LastLoadRefreshed = false;
  LoadedFile.reset();
  InitEventTexts(Events);
  view_.SetScrollMaximum(kScrollMaximum);
  view_.SetCaption(Text(texts::kNoFileCaption));
  // The start-up image is filler throughout. Its fill waits for the command-line load: one
  // that reaches its rotation writes every byte of the image, and nothing reads it before
  // then (the start-up figures need no pass over it). A load that shows a box or stops
  // short fills it first, so that a redraw while the box is up shows the start-up image.
  image_fill_due_ = true;
  // Likewise the records an earlier run in this process wrote go back to their start-up
  // state after the command-line load, and only those its trip scan has not written again;
  // every record read before then is one this start-up writes first.
  const int stale = trips_written_;
  trips_written_ = 0;
  RepaintNeeded = true;
  ShowStartUpFigures();
  if (first_argument) {
    CommandLineFile = first_argument;
    OpenFromCommandLine = true;
    Open1Click();
  }
  FillImageIfDue();
  ResetRecords(UtTable, SecondsOverLimit, trips_written_, stale);
}

void Journey::FillImageIfDue() {
  if (!image_fill_due_) return;
  image_fill_due_ = false;
  ResetImage();
}

void Journey::FailLoad(const Text& message, std::string_view category, CaptionAfter caption) {
  FillImageIfDue();
  view_.ShowMessage(message, Caption(category), Buttons::Ok, Icon::None);
  switch (caption) {
    case CaptionAfter::NoFile:
      view_.SetCaption(Text(texts::kNoFileCaption));
      break;
    case CaptionAfter::NewName:
      break;
  }
}

void Journey::Open1Click() {
  LastLoadRefreshed = false;
  FileName name;
  if (OpenFromCommandLine) {
    OpenFromCommandLine = false;
    name = CommandLineFile.value_or(FileName());
  } else {
    FillImageIfDue();
    auto chosen = view_.ChooseOpenFile(texts::kOpenFilter, texts::kOpenFilterIndex);
    if (!chosen) return;
    name = *chosen;
  }
  const std::string name_bytes = NameBytes(name);
  const Text shown_name = Text().Name(name_bytes);

  CheckedFile file;
  if (!file.Check(name)) {
    FillImageIfDue();
    // The step shows its message before the caption changes.
    view_.ShowMessage(Text::Format(texts::kNotExists, {shown_name}), Caption(texts::kFileError),
                      Buttons::Ok, Icon::None);
    return;
  }
  std::string ext(SplitPath(name_bytes).ext);
  LowerAscii(ext.data());
  if (ext != std::string_view(texts::kMraExtension)) {
    FillImageIfDue();
    view_.ShowMessage(
        Text::Format(texts::kBadExtension, {Text().Name(ext), Text(texts::kMraExtension)}),
        Caption(texts::kDataError), Buttons::Ok, Icon::None);
    return;
  }
  view_.SetCaption(shown_name);

  // The staging buffer holds this load's file only; the image stays until the
  // file has passed every check.
  Image& staging = staging_;
  switch (file.Read(name, staging)) {
    case ReadOutcome::OpenFailed:
      return FailLoad(Text::Format(texts::kOpenError, {shown_name}), texts::kFileError,
                      CaptionAfter::NoFile);
    case ReadOutcome::CloseFailed:
      return FailLoad(Text::Format(texts::kCloseError, {shown_name}), texts::kFileError,
                      CaptionAfter::NoFile);
    case ReadOutcome::Ok:
      break;
  }
  const MarkerScan marker = FindEndMarker(staging);
  if (marker.count == 0)
    return FailLoad(Text(texts::kNoMarker), texts::kError, CaptionAfter::NoFile);
  if (marker.count > 1)
    return FailLoad(Text(texts::kManyMarkers), texts::kError, CaptionAfter::NoFile);

  Rotate(staging, marker.first, DataImage);
  image_fill_due_ = false;  // every byte written

  const std::string dump_name = DumpFile ? NameBytes(*DumpFile) : std::string();
  switch (DumpFile ? WriteDump(*DumpFile, DataImage) : DumpOutcome::Ok) {
    case DumpOutcome::OpenFailed:
      return FailLoad(Text::Format(texts::kOpenError, {Text().Name(dump_name)}), texts::kFileError,
                      CaptionAfter::NewName);
    case DumpOutcome::CloseFailed:
      return FailLoad(Text::Format(texts::kCloseError, {Text().Name(dump_name)}), texts::kFileError,
                      CaptionAfter::NewName);
    case DumpOutcome::Ok:
      break;
  }

  LastLoadRefreshed = true;
  LoadedFile = name;
  RepaintNeeded = true;
  ShowFigures();
}

void Journey::ShowUnknownData(UnknownData unknown) {
  // Positions and bytes replace %X and %02X; the text is ASCII apart from that.
  char text[128];
  std::snprintf(text, sizeof text, texts::kUnknownData.c_str(), static_cast<unsigned>(unknown.pos),
                static_cast<unsigned>(unknown.byte));
  view_.ShowMessage(Text(text), Caption(texts::kDataError), Buttons::Ok, Icon::None);
}

void Journey::SetGlobalLabel() {
  ShowGlobal(ComputeGlobalSpeeds(DataImage));
}

void Journey::FillUtStruct() {
  ListTrips(ScanTrips(DataImage, UtTable, ScanPos, &SecondsOverLimit));
}

void Journey::ShowFigures() {
  // SetGlobalLabel, then FillUtStruct, over the same image: the scan takes the runs of
  // samples the global walk kept.
  runs_.Clear();
  ShowGlobal(ComputeGlobalSpeeds(DataImage, &runs_));
  ListTrips(ScanTrips(DataImage, UtTable, ScanPos, &SecondsOverLimit, &runs_));
}

void Journey::ShowStartUpFigures() {
  // The image is filler throughout: both walks would pass over all of it and find nothing.
  // What they give without the passes: no sample, and trip 0 searched for from the end.
  ShowGlobal(GlobalSpeeds{});
  ScanPos = kImageSize;
  vantora::GetUt(DataImage, UtTable, ScanPos, 0, &SecondsOverLimit);
  ListTrips(1);
}

void Journey::ShowGlobal(const GlobalSpeeds& speeds) {
  Global = speeds;
  if (Global.unknown) return ShowUnknownData(*Global.unknown);
  const GlobalTexts texts = GlobalLabelTexts(Global);
  view_.SetLabel(Label::Label8, texts.Label8);
  view_.SetLabel(Label::Label9, texts.Label9);
}

void Journey::ListTrips(int listed) {
  ListedTrips = listed;
  trips_written_ = std::max(trips_written_, ListedTrips);
  view_.ClearList();
  const int items = view_.KeepsListItems() ? ListedTrips : 0;
  for (int i = 0; i < items; ++i) {
    text_.clear();
    AppendTripItemText(text_, UtTable[i]);
    view_.AppendListItem(text_);
  }
  view_.SelectListItem(0);
  ListBox1Click();
}

void Journey::ListBox1Click() {
  const int i = view_.SelectedListItem();
  if (i < 0 || i >= kTripCount) return;
  const UtRecord& r = UtTable[i];
  const auto show = [&](Label label, void (*append)(std::string&, const UtRecord&)) {
    text_.clear();
    append(text_, r);
    view_.SetLabel(label, text_);
  };
  show(Label::Label2, AppendTripStart);
  show(Label::Label3, AppendTripDuration);
  show(Label::Label6, AppendTripLength);
  show(Label::Label5, AppendTripAverage);
  show(Label::Label4, AppendTripMaximum);
  view_.SetScrollPosition(TripScrollPosition(r, view_.ScrollMaximum()));
}

const char* Journey::TimeTextAt(std::uint32_t a) {
  const TimeLookup found = LookUpTimeAt(DataImage, a);
  if (found.kind == TimeLookup::Kind::Time) return FormatPackedTime(found.time);
  // The box runs its own message loop: a redraw reaching this position again
  // meanwhile gets the answer without a second box.
  if (found.kind == TimeLookup::Kind::UnknownData && !unknown_box_open_) {
    unknown_box_open_ = true;
    ShowUnknownData({found.pos, found.byte});
    unknown_box_open_ = false;
  }
  return texts::kUnknownTime.c_str();
}

}  // namespace vantora
