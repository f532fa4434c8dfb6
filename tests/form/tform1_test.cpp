// TForm1 without a window: start-up, the handlers and the redraw rules,
// against a window in memory.
#include "form/tform1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/form_texts.h"
#include "journey/journey_texts.h"
#include "settings/message_sink.h"
#include "settings/registry_settings.h"
#include "tests/form/memory_form_view.h"
#include "tests/settings/temp_registry.h"
#include "tests/support/working_folder.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::MemoryFormView;

class TForm1Test : public ::testing::Test {
 protected:
  // A program folder, with a "hatter.bmp" when `with_background`.
  StartOptions Options(bool with_background = true) {
    StartOptions options;
    options.program_dir = folder.path() / "program";
    fs::create_directories(options.program_dir);
    if (with_background)
      std::ofstream(fs::path(options.program_dir / NamePath(kBackgroundFileName))) << "BM";
    return options;
  }
  std::unique_ptr<TForm1> Start(const StartOptions& options) {
    return std::make_unique<TForm1>(view, options);
  }
  fs::path WriteRecording(const std::string& name, const MraBuilder& b) {
    const fs::path file = folder.path() / NamePath(name).native();
    EXPECT_TRUE(b.WriteFile(file));
    return file;
  }

  test::WorkingFolder folder;
  MemoryFormView view;
};

TEST_F(TForm1Test, StartUpRunsItsStepsInOrderWithTheTimerHeldOff) {
  StartOptions options = Options(false);
  options.first_argument = folder.path() / "missing.mra";
  const auto form = Start(options);

  const std::vector<std::string> order = {
      "timer off",
      "scroll maximum 6516",
      "caption [nincs fájl megnyitva !]",
      "box Vantora Fájlmüvelet hiba",  // the command-line file, before the background
      "load resource",
      "box Infó",
      "timer on",
  };
  int last = -1;
  for (const auto& step : order) {
    const int at = view.Find(step);
    ASSERT_GT(at, last) << step << " in the wrong place";
    last = at;
  }
  EXPECT_EQ(view.log.back(), "timer on");
  EXPECT_EQ(view.Find("load file"), -1);  // there is no file to load
  EXPECT_EQ(form->Chart.BackgroundSource, Background::Resource);
  EXPECT_EQ(form->Chart.BackgroundFile, options.program_dir / NamePath("hatter.bmp"));
  EXPECT_EQ(form->Chart.CursorRow, 0);
  EXPECT_TRUE(form->journey.RepaintNeeded);
  EXPECT_EQ(view.shown.items(), std::vector<std::string>{std::string(W("[Ismeretlen hely] -> "
                                                                       "[Ismeretlen hely]"))});
  EXPECT_EQ(view.shown.ScrollPosition(), 6516);
  EXPECT_EQ(view.surface.shows, 0);  // nothing is drawn before the first tick
}

struct BackgroundCase {
  const char* name;
  bool file_present;
  bool file_loads;
  bool resource_loads;
  Answer answer;
  Background source;
  const char* box;  // caption of the one box, or nullptr
  int terminations;
};

class TForm1Background : public TForm1Test, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(TForm1Background, ChoosesTheSourceAndSaysWhatItHasTo) {
  const BackgroundCase& c = GetParam();
  view.surface.file_loads = c.file_loads;
  view.surface.resource_loads = c.resource_loads;
  view.shown.answers.push_back(c.answer);
  const auto form = Start(Options(c.file_present));
  EXPECT_EQ(form->Chart.BackgroundSource, c.source);
  if (c.box == nullptr) {
    EXPECT_TRUE(view.shown.messages().empty());
  } else {
    ASSERT_EQ(view.shown.messages().size(), 1u);
    EXPECT_EQ(view.shown.messages()[0].caption.Utf8(), c.box);
  }
  EXPECT_EQ(view.terminations, c.terminations);
  EXPECT_TRUE(view.timer_enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TForm1Background,
    ::testing::Values(
        BackgroundCase{"File", true, true, true, Answer::Ok, Background::File, nullptr, 0},
        BackgroundCase{"Resource", false, true, true, Answer::Ok, Background::Resource, "Infó", 0},
        BackgroundCase{"NoneGoOn", false, true, false, Answer::Yes, Background::None, "Hiba!", 0},
        BackgroundCase{"NoneStop", false, true, false, Answer::No, Background::None, "Hiba!", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TForm1Test, UnreadableBackgroundFileLeavesTheConstructor) {
  view.surface.file_loads = false;
  EXPECT_THROW(Start(Options(true)), std::runtime_error);
  EXPECT_FALSE(view.timer_enabled);
  EXPECT_EQ(view.Find("load resource"), -1);
  EXPECT_TRUE(view.shown.messages().empty());
}

TEST_F(TForm1Test, MenuCommands) {
  const auto form = Start(Options());
  form->Inf1Click();
  ASSERT_EQ(view.shown.messages().size(), 1u);
  const auto& info = view.shown.messages()[0];
  EXPECT_EQ(info.text.Bytes(), std::string(texts::kInfo));
  EXPECT_EQ(info.caption.Utf8(), "Infó");
  EXPECT_EQ(info.icon, Icon::Information);
  EXPECT_EQ(info.buttons, Buttons::Ok);

  // The dialog opens on the recorder's files; a chosen file loads.
  const fs::path file = WriteRecording("két út.mra", TwoTripRecording());
  view.shown.dialog_files.push_back(file);
  form->Open1Click();
  EXPECT_EQ(view.shown.last_filter_index, 2);
  EXPECT_EQ(view.shown.last_filter, std::string(texts::kOpenFilter));
  EXPECT_EQ(view.shown.caption().Utf8(), NameBytes(file));
  EXPECT_EQ(view.shown.items().size(), 2u);

  // A cancelled dialog changes nothing.
  form->Open1Click();
  EXPECT_EQ(view.shown.items().size(), 2u);
  EXPECT_EQ(view.shown.messages().size(), 1u);

  EXPECT_EQ(view.terminations, 0);
  form->Exit1Click();
  EXPECT_EQ(view.terminations, 1);
  EXPECT_TRUE(view.shown.messages().size() == 1u);  // no question before ending
}

TEST_F(TForm1Test, ADroppedFileOpensWithoutTheDialog) {
  const auto form = Start(Options());
  form->OpenDroppedFile(WriteRecording("dropped.mra", TwoTripRecording()));
  EXPECT_EQ(view.shown.dialog_calls, 0);
  EXPECT_EQ(view.shown.items().size(), 2u);
  form->OpenDroppedFile(folder.path() / "notes.txt");
  ASSERT_EQ(view.shown.messages().size(), 1u);
  EXPECT_EQ(view.shown.items().size(), 2u);  // the recording stays
  EXPECT_EQ(view.shown.dialog_calls, 0);
}

TEST_F(TForm1Test, RequestsBetweenTwoTicksGiveOneRedraw) {
  const auto form = Start(Options());
  form->Timer1Timer();  // start-up asked for the first picture
  ASSERT_EQ(view.surface.shows, 1);
  form->Timer1Timer();
  EXPECT_EQ(view.surface.shows, 1);

  for (int y = 20; y < 300; y += 7) form->GraphMouseMove(true, 400, y);
  form->GraphMouseDown(true, 350, 90);
  form->ScrollBar1Change();
  form->GraphMouseMove(false, 400, 200);  // no button: no request
  EXPECT_EQ(form->Chart.CursorRow, 90);
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(view.surface.shows, 2);
  // Each redraw starts from the background again.
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "load file hatter.bmp"), 3);
}

TEST_F(TForm1Test, ARedrawsOwnBoxDoesNotLetTheTimerOpenAnother) {
  const auto form = Start(Options());
  // The readout's time runs into unknown data, which opens a box.
  MraBuilder b;
  b.Time(60).Raw({0xF7}).Speed(40, 100);
  form->journey.ResetImage();
  std::copy(b.bytes().begin(), b.bytes().end(), form->journey.DataImage.begin());
  view.shown.SetScrollPosition(0);
  form->GraphMouseDown(true, 400, 30);
  int nested_shows = -1;
  view.shown.on_message = [&](const MemoryView::Message&) {
    // The timer keeps ticking inside the box's own loop.
    for (int i = 0; i < 3; ++i) form->Timer1Timer();
    nested_shows = view.surface.shows;
  };
  form->Timer1Timer();
  EXPECT_EQ(view.shown.messages().size(), 1u);
  EXPECT_EQ(nested_shows, 0);
  EXPECT_EQ(view.surface.shows, 1);
  EXPECT_EQ(view.shown.label(Label::KurzorLabel),
            std::string(W("[Ismeretlen időpont]  ->  40 km/h")));
  EXPECT_FALSE(form->journey.RepaintNeeded);
}

struct KeyCase {
  ChartKey key;
  int from;
  int to;
};

TEST_F(TForm1Test, TheChartsKeysMoveTheScrollBarAsItsOwnKeysDo) {
  const auto form = Start(Options());
  const KeyCase cases[] = {
      {ChartKey::PageDown, 100, 356}, {ChartKey::PageUp, 100, 0},  {ChartKey::PageDown, 6400, 6516},
      {ChartKey::Down, 5, 6},         {ChartKey::Up, 5, 4},        {ChartKey::Up, 0, 0},
      {ChartKey::Home, 3000, 0},      {ChartKey::End, 3000, 6516},
  };
  for (const KeyCase& c : cases) {
    view.shown.SetScrollPosition(c.from);
    form->journey.RepaintNeeded = false;
    form->GraphKey(c.key);
    EXPECT_EQ(view.shown.ScrollPosition(), c.to) << static_cast<int>(c.key) << " from " << c.from;
  }
}

TEST_F(TForm1Test, TheWheelScrollsInSmallStepsAndFineWheelsAddUp) {
  const auto form = Start(Options());
  view.shown.SetScrollPosition(100);
  form->GraphWheel(120, 3);  // one notch away from the user: back in time
  EXPECT_EQ(view.shown.ScrollPosition(), 97);
  form->GraphWheel(-240, 3);
  EXPECT_EQ(view.shown.ScrollPosition(), 103);
  for (int i = 0; i < 7; ++i) form->GraphWheel(-15, 1);  // 105 of 120: no step yet
  EXPECT_EQ(view.shown.ScrollPosition(), 103);
  form->GraphWheel(-15, 1);
  EXPECT_EQ(view.shown.ScrollPosition(), 104);
  // What is left over after a step counts towards the next one.
  form->GraphWheel(-60, 3);  // 180: one step and 60 over
  EXPECT_EQ(view.shown.ScrollPosition(), 105);
  form->GraphWheel(-60, 3);  // 60 + 180: two steps
  EXPECT_EQ(view.shown.ScrollPosition(), 107);
}

// However many lines a notch is set to, the wheel keeps its direction and
// stops at the ends.
TEST_F(TForm1Test, AHugeWheelSettingGoesToTheEndItPointsTo) {
  const int maximum = 6516;
  struct Case {
    int angle;
    int lines;
    int to;
  };
  const Case cases[] = {
      {-120, 100000000, maximum}, {120, 100000000, 0}, {-120, INT_MAX, maximum}, {120, INT_MAX, 0},
      {-32768, INT_MAX, maximum}, {32767, INT_MAX, 0}, {-1, INT_MAX, maximum},   {1, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    const auto form = Start(Options());
    view.shown.SetScrollMaximum(maximum);
    view.shown.SetScrollPosition(3000);
    form->GraphWheel(c.angle, c.lines);
    EXPECT_EQ(view.shown.ScrollPosition(), c.to) << c.angle << " x " << c.lines;
    // Less than a notch is left over: one more notch the same way is one step.
    view.shown.SetScrollPosition(3000);
    form->GraphWheel(c.angle > 0 ? 120 : -120, 1);
    EXPECT_EQ(view.shown.ScrollPosition(), c.angle > 0 ? 2999 : 3001) << c.angle;
  }
}

TEST_F(TForm1Test, TheSettingsModulesBoxesAreTheWindowsOwn) {
  {
    const auto form = Start(Options());
    view.shown.answers.push_back(Answer::No);
    EXPECT_EQ(ShowFormattedMessage(kMbYesNo | kMbIconQuestion, "ORVEX Info", "%d kulcs", 3), kIdNo);
    GetMessageSink()->ShowPlain("Missing registry data : \"x\"");
    ASSERT_EQ(view.shown.messages().size(), 2u);
    const auto& box = view.shown.messages()[0];
    EXPECT_EQ(box.text.Bytes(), "3 kulcs");
    EXPECT_EQ(box.caption.Bytes(), "ORVEX Info");
    EXPECT_EQ(box.buttons, Buttons::YesNo);
    EXPECT_EQ(box.icon, Icon::Question);
    const auto& plain = view.shown.messages()[1];
    EXPECT_EQ(plain.caption.Bytes(), "Vantora");
    EXPECT_EQ(plain.buttons, Buttons::Ok);
    EXPECT_EQ(plain.icon, Icon::None);
  }
  // Gone with the window: nothing shows the boxes any more.
  EXPECT_EQ(GetMessageSink(), nullptr);
}

TEST_F(TForm1Test, TheFirstActivationOffersTheAssociationOnce) {
  test::TempRegistry registry;
  const auto form = Start(Options());
  view.shown.answers.push_back(Answer::No);
  form->WindowActivated();
  ASSERT_EQ(view.shown.messages().size(), 1u);
  EXPECT_EQ(view.shown.messages()[0].caption.Utf8(), "Vantora Kérdés");
  EXPECT_EQ(view.shown.messages()[0].icon, Icon::Question);
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
  // Later activations come back from the window's own boxes and never reach
  // the question, whatever the flag says by then.
  WriteSharedBool("MraFileAssociation", false);
  form->WindowActivated();
  form->WindowActivated();
  EXPECT_EQ(view.shown.messages().size(), 1u);
  // Another start asks nothing: the flag says it was asked.
  WriteSharedBool("MraFileAssociation", true);
  MemoryFormView again;
  TForm1 second(again, Options());
  second.WindowActivated();
  EXPECT_TRUE(again.shown.messages().empty());
}

}  // namespace
}  // namespace vantora
