#include "report/html_page.h"

#include "journey/over_limit.h"
#include "journey/statistics.h"
#include "journey/time_text.h"
#include "journey/trips.h"
#include "text/cp1250.h"

namespace vantora::report {

namespace {

std::string Utf8(std::string_view cp1250) {
  return Cp1250ToUtf8(cp1250);
}

// The global labels as start-up and the load leave them: a walk that meets unknown data
// keeps the start-up's figures of the empty image.
GlobalTexts ShownGlobalTexts(const Image& image) {
  GlobalSpeeds speeds = ComputeGlobalSpeeds(image);
  if (speeds.unknown) {
    Image empty;
    empty.fill(rcFill);
    speeds = ComputeGlobalSpeeds(empty);
  }
  return GlobalLabelTexts(speeds);
}

}  // namespace

HtmlPage RecordingPage(const Journey& journey, std::string file,
                       const std::function<std::string(int scroll)>& chart_png) {
  HtmlPage page;
  page.file = std::move(file);
  const GlobalTexts global = ShownGlobalTexts(journey.DataImage);
  page.Label8 = Utf8(global.Label8);
  page.Label9 = Utf8(global.Label9);
  page.OverLimit = Utf8(OverLimitText(GlobalOverLimit(journey.DataImage)));
  const UtRecord* first = nullptr;
  const UtRecord* last = nullptr;
  for (int i = 0; i < journey.ListedTrips; ++i) {
    const UtRecord& u = journey.UtTable[i];
    const TripTexts texts = TripLabelTexts(u);
    page.trips.push_back({Utf8(TripItemText(u)), Utf8(u.FromPlace.data()), Utf8(u.ToPlace.data()),
                          Utf8(texts.Label2), Utf8(texts.Label3), Utf8(texts.Label6),
                          Utf8(texts.Label5), Utf8(texts.Label4),
                          Utf8(OverLimitText(TripOverLimit(u, journey.SecondsOverLimit[i]))),
                          chart_png(TripScrollPosition(u, kScrollMaximum))});
    if (u.StartTime == 0) continue;
    if (!first) first = &u;
    last = &u;
  }
  // A trip ends its duration after its start: one sample a second.
  if (first) {
    page.span = Utf8(FormatPackedTime(first->StartTime)) + " – " +
                Utf8(FormatPackedTime(last->StartTime + last->SampleCount));
  }
  return page;
}

}  // namespace vantora::report
