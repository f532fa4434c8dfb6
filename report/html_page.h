// The printable page of a loaded recording, from the journey's own state: what a fresh
// start-up and this recording's load show, for vantora-report --html and for the windows'
// "Jelentés mentése...".
#pragma once

#include <functional>
#include <string>

#include "journey/journey.h"
#include "report/html_report.h"

namespace vantora::report {

// The page of the recording in `journey`, named `file` (UTF-8). `chart_png` gives the
// chart at a trip's scroll position as PNG, or nothing for a trip without a picture.
HtmlPage RecordingPage(const Journey& journey, std::string file,
                       const std::function<std::string(int scroll)>& chart_png);

}  // namespace vantora::report
