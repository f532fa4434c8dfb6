/*
 * Turns the open recording into a picture file, an HTML page or clipboard text. Both save commands
 * let Choose settle the name and filter, fetch the bytes from the view or the report builder, and
 * pass them to Write, which reports a failure in a message box. Choose reads LoadedFile unchecked,
 * so a command must test RecordingOpen first. Update has to follow each load, or the menu entries
 * keep their old state.
 */
#include "form/save_commands.h"

#include <vector>

#include "chart/chart_walk.h"
#include "chart/repaint_graph.h"
#include "form/form1_menu.h"
#include "journey/file_names.h"
#include "journey/journey_texts.h"
#include "journey/statistics.h"
#include "journey/trips.h"
#include "report/html_page.h"
#include "report/html_report.h"
#include "report/output_file.h"

namespace vantora {

namespace {

// The "description|pattern" pairs' patterns, in order.
std::vector<std::string_view> Patterns(std::string_view filter) {
  // The views point into the text behind `filter`, which must outlive them.
  std::vector<std::string_view> patterns;
  // The flag flips at each bar, so "PNG kép|*.png|BMP kép|*.bmp" yields "*.png" and "*.bmp".
  for (bool pattern = false; !filter.empty(); pattern = !pattern) {
    const std::size_t bar = filter.find('|');
    if (pattern) patterns.push_back(filter.substr(0, bar));
    // The last field has no bar: npos + 1 would wrap to 0, remove nothing and loop forever.
    filter.remove_prefix(bar == std::string_view::npos ? filter.size() : bar + 1);
  }
  return patterns;
}

// The page names the recording in UTF-8, as the report does; a name that is not UTF-8
// has U+FFFD for what cannot be read.
std::string PageName(const FileName& file) {
  const std::string bytes = NameBytes(file);
  if (IsUtf8(bytes)) return bytes;
  std::string utf8;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    // The loop's only step: it moves i past one piece, which is then kept or replaced as a whole.
    DecodeUtf8(bytes, i);
    if (IsUtf8(std::string_view(bytes).substr(start, i - start))) {
      utf8.append(bytes, start, i - start);
    } else {
      AppendUtf8(utf8, U'\uFFFD');
    }
  }
  return utf8;
}

}  // namespace

std::string TripCopyText(const UtRecord& trip) {
  const TripTexts texts = TripLabelTexts(trip);
  std::string out;
  // The numbers do not follow the order on screen, so sorting them would change the copied line.
  for (const std::string* text :
       {&texts.Label2, &texts.Label3, &texts.Label6, &texts.Label5, &texts.Label4}) {
    out += Cp1250ToUtf8(*text);
    out += '\t';
  }
  return out + Cp1250ToUtf8(TripItemText(trip));
}

FileName WithFilterExtension(const FileName& name, std::string_view filter_cp1250,
                             int filter_index) {
  const std::vector<std::string_view> patterns = Patterns(filter_cp1250);
  if (name.has_extension() || filter_index < 1 ||
      filter_index > static_cast<int>(patterns.size())) {
    return name;
  }
  const std::string_view pattern = patterns[filter_index - 1];
  const std::size_t dot = pattern.rfind('.');
  // "*.png" passes and turns "kep" into "kep.png"; "*.*" has a wildcard after its last dot and
  // adds nothing.
  if (dot == std::string_view::npos || pattern.find_first_of("*?", dot) != std::string_view::npos)
    return name;
  FileName with = name;
  with += NamePath(pattern.substr(dot));
  return with;
}

std::optional<int> FilterOfExtension(const FileName& name, std::string_view filter_cp1250) {
  std::string extension = NameBytes(name.extension());
  // Only the name is lowered, so the filter must spell its patterns in lower case: "kep.BMP" gives
  // ".bmp", which matches the second pattern of kPictureFilter.
  LowerAscii(extension.data());
  // "kep" and "kep." stop here, with nothing after a dot to compare.
  if (extension.size() < 2) return std::nullopt;
  const std::vector<std::string_view> patterns = Patterns(filter_cp1250);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (patterns[i] == "*" + extension) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

void SaveCommands::Update() {
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    if (layout::kMenu[i].needs_recording) view_.EnableCommand(i, RecordingOpen());
  }
}

// `filter_index` goes in as the filter the dialog starts on and comes back as the one whose format
// to write. Gives nullopt on cancel, an empty name or the recording itself.
std::optional<FileName> SaveCommands::Choose(std::string_view title_cp1250,
                                             std::string_view filter_cp1250,
                                             std::string_view extension, int& filter_index) {
  // Beside the recording, under its name.
  FileName suggested = *journey_.LoadedFile;
  suggested.replace_extension(NamePath(extension));
  const auto choice = view_.ChooseSaveFile(title_cp1250, filter_cp1250, filter_index, suggested);
  if (!choice || choice->name.empty()) return std::nullopt;
  filter_index = choice->filter_index;
  // Comes before the comparison below, since the added extension can make the name the recording's
  // own.
  const FileName name = WithFilterExtension(choice->name, filter_cp1250, filter_index);
  // A known extension outranks the dialog's type: "kep.bmp" under filter 1 gives 2, while
  // "kep.xyz" stays at 1.
  filter_index = FilterOfExtension(name, filter_cp1250).value_or(filter_index);
  // The recording is what every figure comes from: never written over.
  if (report::IsSameFile(name, *journey_.LoadedFile)) {
    Fail(texts::kWouldOverwriteRecording, name);
    return std::nullopt;
  }
  return name;
}

void SaveCommands::Fail(std::string_view format, const FileName& name) {
  view_.ShowMessage(Text::Format(format, {Text().Name(NameBytes(name))}),
                    Text(texts::kProduct).Cp1250(texts::kFileError), Buttons::Ok, Icon::None);
}

void SaveCommands::Write(const FileName& name, std::string_view bytes) {
  // Into a temporary file renamed into place: a failed write leaves the name as it was.
  if (std::string reason; !report::WriteOutputFile(name, bytes, reason)) {
    Fail(texts::kWriteError, name);
  }
}

void SaveCommands::SavePicture() {
  if (!RecordingOpen()) return;
  int filter_index = 1;
  const auto name = Choose(texts::kPictureTitle, texts::kPictureFilter, ".png", filter_index);
  if (!name) return;
  // 2 is the place of "*.bmp" in kPictureFilter, so reordering that text must change this test
  // too.
  const auto picture =
      view_.ShownPicture(filter_index == 2 ? PictureFormat::Bmp : PictureFormat::Png);
  if (!picture) {
    view_.ShowMessage(Text(texts::kNoPicture), Text(texts::kProduct).Cp1250(texts::kFileError),
                      Buttons::Ok, Icon::None);
    return;
  }
  Write(*name, *picture);
}

void SaveCommands::SaveReport() {
  if (!RecordingOpen()) return;
  int filter_index = 1;
  const auto name = Choose(texts::kReportTitle, texts::kReportFilter, ".html", filter_index);
  if (!name) return;
  // Each trip's chart as vantora-report --html draws it: from a fresh background at the
  // trip's scroll position, without a cursor. ChartBitmap and Graph keep theirs.
  const report::HtmlPage page =
      report::RecordingPage(journey_, PageName(*journey_.LoadedFile), [&](int scroll) {
        const auto png = view_.DrawnPng([&](ChartSurface& surface) {
          ReloadBackground(chart_, surface);
          surface.Draw([&](Canvas& canvas) {
            std::int32_t no_cursor = 0;
            WalkChart(journey_, canvas, chart_.Colors, no_cursor, WalkStart(scroll));
          });
          surface.Show();
        });
        // A chart without a picture becomes an empty string, so the page is still made.
        return png.value_or(std::string());
      });
  Write(*name, report::HtmlReport(page));
}

void SaveCommands::CopyTrip() {
  if (!RecordingOpen()) return;
  const int selected = view_.SelectedListItem();
  // The list row is also the index into UtTable, so one outside the listed trips must not reach
  // it.
  if (selected < 0 || selected >= journey_.ListedTrips) return;
  view_.CopyText(TripCopyText(journey_.UtTable[selected]));
}

}  // namespace vantora
