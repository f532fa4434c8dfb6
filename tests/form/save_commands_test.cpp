// The save and copy commands without a window: when they are offered, what they write
// and copy, and the box when a write fails.
#include "form/save_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "form/form1_menu.h"
#include "form/tform1.h"
#include "journey/journey_texts.h"
#include "report/html_report.h"
#include "tests/form/memory_form_view.h"
#include "tests/support/working_folder.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"
#include "tools/recorder_sim.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::MemoryFormView;

// Opened as binary so that the bytes compare exactly, with no line-end translation. A file that
// can't be opened reads as an empty string, so a comparison with expected content fails.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The part must not be empty, as that would match at every position.
std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Start passes the fixture's view and options to a new form, so a test changes the options before
// calling it. The form is a local of the test and is gone before the view it was given.
class SaveCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.program_dir = folder.path() / "program";
    fs::create_directories(options.program_dir);
    // With the background file in place start-up shows no box about a missing one, which would
    // otherwise be counted among the messages. The surface in memory never reads the content, so
    // two bytes will do. The temporary stream closes at the end of the statement, before a form
    // starts.
    std::ofstream(fs::path(options.program_dir / NamePath(kBackgroundFileName))) << "BM";
    ASSERT_TRUE(TwoTripsOverTheLimit().WriteFile(recording));
  }
  std::unique_ptr<TForm1> Start() { return std::make_unique<TForm1>(view, options); }
  void Open(TForm1& form, const fs::path& file) {
    view.shown.dialog_files.push_back(file);
    form.Open1Click();
  }
  // Reads the last state the form gave the command. One it never set counts as disabled, and find
  // keeps the lookup from adding an entry. The name must be in the menu table.
  bool Enabled(std::string_view name) const {
    const auto it = view.command_enabled.find(*layout::CommandIndex(name));
    return it != view.command_enabled.end() && it->second;
  }
  // What the window shows for the selected trip, as the user reads it.
  std::string ShownTrip() const {
    std::string text;
    // The labels are listed in the order of the copied fields, not by number. Five labels, each
    // followed by a tab, and then the list line make six fields.
    for (const Label label :
         {Label::Label2, Label::Label3, Label::Label6, Label::Label5, Label::Label4}) {
      text += Cp1250ToUtf8(view.shown.label(label)) + "\t";
    }
    // The selected index is used unchecked, so a list item must be selected when this is called.
    return text + Cp1250ToUtf8(view.shown.items()[view.shown.SelectedListItem()]);
  }

  test::WorkingFolder folder;
  StartOptions options;
  // Built from folder, which therefore has to be declared above it.
  fs::path recording = folder.path() / "menet.mra";
  MemoryFormView view;
};

TEST_F(SaveCommandsTest, OfferedOnceALoadSucceededAndFromThenOn) {
  const auto form = Start();
  EXPECT_FALSE(Enabled("SavePicture1"));
  EXPECT_FALSE(Enabled("SaveReport1"));
  EXPECT_FALSE(form->RecordingOpen());
  // A load that fails before anything is loaded leaves them greyed.
  Open(*form, folder.path() / "nincs.mra");
  EXPECT_FALSE(Enabled("SavePicture1"));
  Open(*form, recording);
  EXPECT_TRUE(Enabled("SavePicture1"));
  EXPECT_TRUE(Enabled("SaveReport1"));
  // A later failure keeps the recording shown, and with it the commands.
  Open(*form, folder.path() / "nincs.mra");
  EXPECT_TRUE(Enabled("SavePicture1"));
  EXPECT_TRUE(form->RecordingOpen());
}

// The first form lives only to the end of its statement. The view keeps the command states it was
// given, so Enabled still answers afterwards.
TEST_F(SaveCommandsTest, AFileGivenAtStartOrDroppedOffersThemToo) {
  options.first_argument = recording;
  EXPECT_TRUE(Start()->RecordingOpen());
  EXPECT_TRUE(Enabled("SaveReport1"));

  MemoryFormView other;
  // Without this the second form would load the recording at start, and the drop would prove
  // nothing.
  options.first_argument.reset();
  TForm1 form(other, options);
  form.OpenDroppedFile(recording);
  EXPECT_TRUE(other.command_enabled.at(*layout::CommandIndex("SavePicture1")));
}

// An empty log means that neither a dialog nor a box was opened. Copy1Click is called directly
// because the menu table has no entry for it.
TEST_F(SaveCommandsTest, WithoutARecordingNothingIsAskedSavedOrCopied) {
  const auto form = Start();
  view.log.clear();
  for (const auto name : {"SavePicture1", "SaveReport1"}) {
    layout::RunCommand(*form, *layout::CommandIndex(name));
  }
  form->Copy1Click();
  EXPECT_TRUE(view.log.empty());
  EXPECT_TRUE(view.clipboard.empty());
}

// Filter 1 is PNG and 2 is BMP. "kep" with filter 2 becomes "kep.bmp", while a typed .png or .bmp,
// in either case, overrides the filter. An extension of neither kind stays: "grafikon.v2" with
// filter 2 keeps its name and holds a BMP. The prefix of the written bytes shows which format was
// asked of the window.
TEST_F(SaveCommandsTest, ThePictureIsGraphsInTheFormatOfTheChosenFilter) {
  const auto form = Start();
  Open(*form, recording);
  struct Case {
    fs::path typed;
    int filter;
    fs::path written;
    std::string bytes;
  };
  const fs::path dir = folder.path();
  const Case cases[] = {
      {dir / "kep", 1, dir / "kep.png", "png:graph"},
      {dir / "kep", 2, dir / "kep.bmp", "bmp:graph"},
      // A name with the other type's extension is that type.
      {dir / "kep.bmp", 1, dir / "kep.bmp", "bmp:graph"},
      {dir / "KEP.PNG", 2, dir / "KEP.PNG", "png:graph"},
      {dir / "grafikon.v2", 2, dir / "grafikon.v2", "bmp:graph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.string());
    view.save_filters.clear();
    view.save_choices.push_back({c.typed, c.filter});
    form->SavePicture1Click();
    ASSERT_EQ(view.save_filters.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(view.save_filters[0].title), "Kép mentése");
    EXPECT_EQ(Cp1250ToUtf8(view.save_filters[0].filter), "PNG kép|*.png|BMP kép|*.bmp");
    EXPECT_EQ(view.save_filters[0].filter_index, 1);
    // Beside the recording, under its name.
    EXPECT_EQ(view.save_filters[0].suggested, FileName(dir / "menet.png"));
    EXPECT_EQ(Read(c.written), c.bytes);
    // The second and third cases write the same file, so a leftover would let the third pass
    // without writing anything.
    fs::remove(c.written);
  }
  EXPECT_TRUE(view.shown.messages().empty());
  // Cancelled: nothing written.
  form->SavePicture1Click();
  EXPECT_FALSE(fs::exists(dir / "menet.png"));
}

// Each name goes through both save commands. All three already have an extension, which the
// commands keep, so one expected text fits the picture and the report alike.
TEST_F(SaveCommandsTest, AFailedWriteIsAFileErrorBoxAndLeavesWhatWasThere) {
  const auto form = Start();
  Open(*form, recording);
  view.shown.ClearMessages();
  const fs::path missing_dir = folder.path() / "nincs" / "kep.png";
  const fs::path a_folder = folder.path() / "mappa.png";
  fs::create_directory(a_folder);
  struct Case {
    fs::path name;
    std::string text;
  };
  const Case cases[] = {
      {missing_dir, "Írási hiba a " + missing_dir.string() + " fájlban."},
      {a_folder, "Írási hiba a " + a_folder.string() + " fájlban."},
      // The recording itself is never written over.
      {recording, "A " + recording.string() + " fájl a megnyitott adatfájl, nem írom felül!"},
  };
  // Taken before the attempts, to prove at the end that the refused saves left the recording's
  // bytes as they were.
  const std::string recorded = Read(recording);
  for (const Case& c : cases) {
    for (const auto handler : {&TForm1::SavePicture1Click, &TForm1::SaveReport1Click}) {
      // Cleared for each handler, so that a size of one counts this attempt's box alone.
      view.shown.ClearMessages();
      view.save_choices.push_back({c.name, 1});
      ((*form).*handler)();
      ASSERT_EQ(view.shown.messages().size(), 1u) << c.name;
      EXPECT_EQ(view.shown.messages()[0].text.Utf8(), c.text);
      EXPECT_EQ(view.shown.messages()[0].caption.Utf8(), "Vantora Fájlmüvelet hiba");
      EXPECT_EQ(view.shown.messages()[0].buttons, Buttons::Ok);
      EXPECT_EQ(view.shown.messages()[0].icon, Icon::None);
    }
  }
  EXPECT_FALSE(fs::exists(missing_dir.parent_path()));
  EXPECT_TRUE(fs::is_directory(a_folder));
  EXPECT_EQ(Read(recording), recorded);
}

// With shown_picture empty, ShownPicture returns nothing. The name has been chosen by then, so the
// command has to say why no file appears, and it must not leave an empty one behind.
TEST_F(SaveCommandsTest, AChartWithoutAPictureIsSaidSo) {
  const auto form = Start();
  Open(*form, recording);
  view.shown.ClearMessages();
  view.shown_picture.reset();
  view.save_choices.push_back({folder.path() / "kep.png", 1});
  form->SavePicture1Click();
  ASSERT_EQ(view.shown.messages().size(), 1u);
  EXPECT_EQ(view.shown.messages()[0].text.Utf8(), "A grafikonnak nincs menthető képe.");
  EXPECT_FALSE(fs::exists(folder.path() / "kep.png"));
}

TEST_F(SaveCommandsTest, TheReportHoldsEveryTripWithItsOwnChartAndLeavesGraphAlone) {
  const auto form = Start();
  Open(*form, recording);
  // Carries out the redraw that opening the recording asked for, so the count of shows taken next
  // is settled and a later change could only come from the report.
  form->Timer1Timer();
  const int shows = view.surface.shows;
  const int scroll = view.shown.ScrollPosition();
  view.save_choices.push_back({folder.path() / "jelentes", 1});
  form->SaveReport1Click();
  ASSERT_EQ(view.save_filters.size(), 1u);
  EXPECT_EQ(Cp1250ToUtf8(view.save_filters[0].title), "Jelentés mentése");
  EXPECT_EQ(Cp1250ToUtf8(view.save_filters[0].filter), "HTML jelentés|*.html");
  EXPECT_EQ(view.save_filters[0].suggested, FileName(folder.path() / "menet.html"));
  const std::string page = Read(folder.path() / "jelentes.html");
  EXPECT_NE(page.find("<title>Vantora jelentés: " + recording.string() + "</title>"),
            std::string::npos);
  for (const auto text : {"Győr -&gt; Pécs", "Pécs -&gt; Szeged", "Max sebesség:  140 km/h",
                          "130 km/h felett:  01 mp (25.0 %)", "Időszak: 2004:05:01 7:00:00"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // One picture a trip, each on a fresh surface from the background file, each from its
  // own trip's place in the recording.
  ASSERT_EQ(view.pictures_drawn, 2);
  ASSERT_EQ(Count(page, "data:image/png;base64,"), 2u);
  std::vector<std::string> pictures;
  for (std::size_t at = page.find("base64,"); at != std::string::npos;
       at = page.find("base64,", at + 1)) {
    // The 7 is the length of "base64,", so the piece runs from just after the comma up to the
    // closing quote of the attribute.
    pictures.push_back(page.substr(at + 7, page.find('"', at) - at - 7));
  }
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NE(pictures[0], pictures[1]);
  // Base64 turns each three bytes into four characters, so the first 12 characters depend only on
  // the first nine bytes, "1:load fi". That is enough to show that the first picture began by
  // loading the background file.
  EXPECT_EQ(pictures[0].substr(0, 12),
            report::Base64("1:load file hatter.bmp,show,").substr(0, 12));
  // Graph and ScrollBar1 stay as they were.
  EXPECT_EQ(view.surface.shows, shows);
  EXPECT_EQ(view.shown.ScrollPosition(), scroll);
}

// DrawnPng still runs the drawing but returns nothing, and the report must then be written with
// its trips and without an image tag. The typed name already ends in .html and is used as it is.
TEST_F(SaveCommandsTest, WithoutAChartPictureTheReportHasNone) {
  const auto form = Start();
  Open(*form, recording);
  view.drawn_pictures = false;
  view.save_choices.push_back({folder.path() / "jelentes.html", 1});
  form->SaveReport1Click();
  const std::string page = Read(folder.path() / "jelentes.html");
  EXPECT_NE(page.find("Pécs -&gt; Szeged"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
}

TEST_F(SaveCommandsTest, CopyTakesWhatTheSelectionShowsOverSimulatedRecordings) {
  const auto form = Start();
  int trips = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    RecorderOptions sim;
    sim.seed = seed;
    // Gives 3 to 11 days: seed 8 makes 11, and seed 9 drops back to 3.
    sim.days = 3 + static_cast<int>(seed % 9);
    const Recording made = SimulateRecorder(sim);
    const fs::path file = folder.path() / ("sim" + std::to_string(seed) + ".mra");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(made.bytes.data()),
               static_cast<std::streamsize>(made.bytes.size()));
    Open(*form, file);
    const int listed = static_cast<int>(view.shown.items().size());
    for (int i = 0; i < listed; ++i) {
      view.shown.SelectListItem(i);
      // Selecting an item in the view in memory calls no handler, so the click is made by hand.
      // Without it the labels would still show the trip selected before.
      form->ListBox1Click();
      view.clipboard.clear();
      form->Copy1Click();
      ASSERT_EQ(view.clipboard.size(), 1u);
      EXPECT_EQ(view.clipboard[0], ShownTrip()) << "seed " << seed << " trip " << i;
      EXPECT_TRUE(IsUtf8(view.clipboard[0]));
      ++trips;
    }
  }
  // Guards against a run in which the lists came out empty and the inner loop checked next to
  // nothing.
  EXPECT_GT(trips, 50);
  // Nothing selected: nothing copied.
  view.shown.SelectListItem(-1);
  // The clipboard still holds the last trip copied in the loop, so it has to be emptied before
  // checking that nothing is added.
  view.clipboard.clear();
  form->Copy1Click();
  EXPECT_TRUE(view.clipboard.empty());
}

TEST(SaveCommandsText, TheCopiedLineHasSixFieldsInTheirOrder) {
  UtRecord trip;
  // The places are fixed-size arrays. snprintf is given their size, so it cuts a longer name short
  // and still ends it with a zero.
  std::snprintf(trip.FromPlace.data(), trip.FromPlace.size(), "%s", W("Győr").c_str());
  std::snprintf(trip.ToPlace.data(), trip.ToPlace.size(), "%s", W("Pécs").c_str());
  trip.StartTime = MakePackedTime(2004, 5, 1, 7, 0, 0);
  trip.SampleCount = 3;
  trip.MaxSpeed = 90;
  EXPECT_EQ(TripCopyText(trip).substr(0, TripCopyText(trip).find('\t')),
            "Kezdete:  2004:05:01 7:00:00");
  // Five tabs separate six fields. With no line break either, the trip stays on a single line when
  // pasted.
  EXPECT_EQ(Count(TripCopyText(trip), "\t"), 5u);
  EXPECT_EQ(TripCopyText(trip).substr(TripCopyText(trip).rfind('\t') + 1), "Győr -> Pécs");
  EXPECT_EQ(TripCopyText(trip).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vantora
