/*
 * Runs whole loads through Journey with a scripted view, and also the separate steps: reading,
 * marker scan, rotation and dump. A load takes its name from the command line or the dialog,
 * checks that the file exists and then its extension, reads it into a staging buffer, requires
 * exactly one run of four 0xFE bytes and rotates the ring so that the image begins with it. The
 * dump follows, and the list and labels are refreshed after that. The failure tests pin down how
 * much of the earlier state survives when one of these steps stops the load.
 */
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "journey/file_names.h"
#include "journey/loader.h"
#include "journey_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantora {
namespace {

using test::Cp;
using test::JourneyTest;

// The caption expected when no recording is open: after a start-up without a file, and after a
// file was refused for its markers.
const std::string kNoFile = Cp("[nincs fájl megnyitva !]");

// Binary mode matters on Windows, where a text stream would turn 0x0D 0x0A back into 0x0A and hide
// what the dump added. A file that cannot be opened reads as empty.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ASSERT checks in these helpers leave just the helper when they fail; the calling test goes
// on.
class LoadTest : public JourneyTest {
 protected:
  // A loaded recording whose state the failing loads must keep.
  void LoadEarlier() {
    // Messages are cleared and the dump removed at the end, so that a later message or a "torold"
    // file can come only from the load under test.
    const auto earlier = dir_ / "earlier.mra";
    ASSERT_TRUE(TwoTripRecording().WriteFile(earlier));
    StartWith(earlier);
    ASSERT_EQ(view.caption().Bytes(), NameBytes(earlier));
    ASSERT_EQ(view.items().size(), 2u);
    view.ClearMessages();
    std::filesystem::remove("torold");
  }
  // Goes through Open1Click without a start-up, so the state of the earlier load is still there to
  // be kept or replaced. The flag is set on each call because a load uses it up.
  void LoadNamed(const std::filesystem::path& name) {
    journey.CommandLineFile = name;
    journey.OpenFromCommandLine = true;
    journey.Open1Click();
  }
  // Exactly one message may be pending, so a test that loads several times must clear the messages
  // in between.
  void ExpectOneMessage(const std::string& text, const std::string& caption) {
    ASSERT_EQ(view.messages().size(), 1u);
    EXPECT_EQ(view.messages()[0].text.Bytes(), text);
    EXPECT_EQ(view.messages()[0].caption.Bytes(), caption);
    EXPECT_EQ(view.messages()[0].buttons, Buttons::Ok);
    EXPECT_EQ(view.messages()[0].icon, Icon::None);
  }
};

TEST_F(LoadTest, SuccessfulLoadRotatesDumpsAndRefreshes) {
  // The ring starts at an offset, so the load has to rotate it before the image can match the
  // straight stream below.
  const auto ring =
      TwoTripRecording().FillTo(300).Ring(kImageSize, 65000);  // marker near the end, wrapped
  const auto file = WriteFile("Utak.MRA", ring);
  StartWith(file);
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(view.caption().Bytes(), NameBytes(file));
  EXPECT_FALSE(journey.OpenFromCommandLine);
  // The same stream laid out from position 0 and filled to full size: equality shows that the
  // rotation removed the offset and that nothing but filler follows the stream.
  const auto expected = TwoTripRecording().FillTo(kImageSize).bytes();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), journey.DataImage.begin()));
  EXPECT_EQ(view.items(), (std::vector<std::string>{Cp("Győr -> Pécs"), Cp("Pécs -> Érd")}));
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  70 km/h"));
  EXPECT_TRUE(journey.RepaintNeeded);

  // The dump: the image with each 0x0A written as 0x0D 0x0A.
  std::vector<std::uint8_t> dump;
  for (auto b : journey.DataImage) {
    if (b == 0x0A) dump.push_back(0x0D);
    dump.push_back(b);
  }
  EXPECT_EQ(ReadAll("torold"), dump);
  // This recording holds four 0x0A bytes, so the dump is 65536 + 4 = 65540 bytes long. The count
  // also proves that the comparison above met line feeds at all; a change to TwoTripRecording may
  // change it here and in the next test.
  EXPECT_EQ(dump.size(), kImageSize + 4);
}

// The dump goes under whatever name it is given, beside which its new file is made: an
// earlier file of that name is replaced whole, and nothing else is left in the folder.
TEST_F(LoadTest, TheDumpReplacesAFileOfAnyName) {
  const auto file = WriteFile("a.mra", TwoTripRecording().bytes());
#ifdef _WIN32
  const std::filesystem::path names[] = {L"torold", L"t\u0151rold \u4E2D", L"dump.tmp"};
#else
  // The bytes 0xF6 and 0xFF do not form valid UTF-8, so the name has to reach the file system
  // unconverted.
  const std::filesystem::path names[] = {"torold", "t\xF6rold \xFF", "dump.tmp"};
#endif
  for (const auto& name : names) {
    const std::filesystem::path folder = dir_ / NamePath("dumps").native();
    // Emptied for each name, so that the entry count below sees one dump and nothing from the
    // round before.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the earlier text is on disk
    // before the load replaces it.
    std::ofstream(folder / name, std::ios::binary) << "an earlier, longer dump than this one";
    journey.DumpFile = folder / name;
    view.ClearMessages();
    LoadNamed(file);
    EXPECT_TRUE(view.messages().empty());
    EXPECT_TRUE(journey.LastLoadRefreshed);
    // Had the dump been appended, the size would also include the earlier text.
    EXPECT_EQ(ReadAll(folder / name).size(), kImageSize + 4);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

// The count is of positions where four 0xFE bytes begin, not of separate runs: five in a row begin
// at two positions and six at three.
TEST_F(LoadTest, MarkerScanEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::uint32_t runs;
    std::uint32_t first;
  };
  std::vector<std::uint8_t> at_end(kImageSize, 0x05);
  std::fill(at_end.end() - 4, at_end.end(), 0xFE);
  std::vector<std::uint8_t> split(kImageSize, 0x05);
  // Two bytes at each end would make a marker if the scan went round the ring; it does not, so the
  // count is 0.
  split[0] = split[1] = split[65534] = split[65535] = 0xFE;
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"four", {0xFE, 0xFE, 0xFE, 0xFE}, 1, 0},
      {"five", {1, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}, 2, 1},
      {"six", {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}, 3, 0},
      {"three", {0xFE, 0xFE, 0xFE}, 0, 0},
      {"at end", at_end, 1, 65532},
      {"split over the ends", split, 0, 0},
  };
  for (const auto& c : cases) {
    Image staging;
    staging.fill(rcFill);
    std::copy(c.file.begin(), c.file.end(), staging.begin());
    const auto scan = FindEndMarker(staging);
    EXPECT_EQ(scan.count, c.runs) << c.what;
    // Without a marker the value of first has no meaning and is not compared.
    if (c.runs > 0) {
      EXPECT_EQ(scan.first, c.first) << c.what;
    }
  }
}

// The marker scan and the rotation against their plain forms over staging
// buffers with runs of rcEnd of every length, anywhere, the ends included.
TEST(LoadSteps, MarkerScanAndRotationAsThePlainLoops) {
  std::mt19937 rng(11);
  for (int i = 0; i < 400; ++i) {
    Image staging;
    // About a third of the bytes are one below rcEnd, near misses that a scan comparing several
    // bytes at once must not take for the marker.
    for (auto& b : staging) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rcEnd - 1 : rng());
    // Up to five runs of 1 to 9 bytes: those under four make no marker by themselves, and one of
    // nine makes at least six matches. Runs may overlap or touch.
    for (int runs = static_cast<int>(rng() % 6); runs > 0; --runs) {
      const std::uint32_t length = 1 + rng() % 9;
      // One run in four lies against an end of the buffer. The others start at kImageSize - 10 at
      // the latest, so even nine bytes stay inside.
      const std::uint32_t at =
          rng() % 4 == 0 ? (rng() % 2 == 0 ? 0 : kImageSize - length) : rng() % (kImageSize - 9);
      std::fill_n(staging.begin() + at, length, std::uint8_t{rcEnd});
    }
    MarkerScan plain;
    // The increment comes last in the condition, so it runs after all four bytes have matched, and
    // its old value is 0 just for the first match, which sets first.
    for (std::uint32_t p = 0; p + 3 < kImageSize; ++p) {
      if (staging[p] == rcEnd && staging[p + 1] == rcEnd && staging[p + 2] == rcEnd &&
          staging[p + 3] == rcEnd && plain.count++ == 0) {
        plain.first = p;
      }
    }
    const MarkerScan scan = FindEndMarker(staging);
    ASSERT_EQ(scan.count, plain.count) << i;
    if (plain.count > 0) {
      ASSERT_EQ(scan.first, plain.first) << i;
    }

    // The first four rounds use the offsets 0, 65535, 65534 and 65533, where one part of the
    // rotation is empty or a few bytes long; later rounds draw any offset.
    const std::uint32_t m =
        i < 4 ? std::uint32_t{i == 0 ? 0u : kImageSize - i} : rng() % kImageSize;
    Image image;
    Rotate(staging, m, image);
    for (std::uint32_t k = 0; k < kImageSize; ++k) {
      // With m = 65535, position 0 takes the last staging byte and position 1 wraps round to the
      // first.
      ASSERT_EQ(image[k], staging[(m + k) % kImageSize]) << "m " << m << ", position " << k;
    }
  }
}

TEST_F(LoadTest, ShortAndLongFiles) {
  // Four bytes: the marker then filler.
  StartWith(WriteFile("four.mra", {0xFE, 0xFE, 0xFE, 0xFE}));
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(journey.DataImage[3], 0xFE);
  EXPECT_TRUE(std::all_of(journey.DataImage.begin() + 4, journey.DataImage.end(),
                          [](auto b) { return b == rcFill; }));

  // Marker in the last four bytes: the file's first byte follows it.
  std::vector<std::uint8_t> full(kImageSize, 7);
  // The marker stands at 65532, so image position 4 comes from (65532 + 4) % 65536 = 0, the byte
  // set to 42.
  std::fill(full.end() - 4, full.end(), 0xFE);
  full[0] = 42;
  LoadNamed(WriteFile("full.mra", full));
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(journey.DataImage[4], 42);

  // Beyond 65,536 bytes nothing is read, not even a second marker.
  std::vector<std::uint8_t> longer = full;
  longer.insert(longer.end(), {0xFE, 0xFE, 0xFE, 0xFE, 0xFE});
  // The tail is 0xFE throughout, so taking any four bytes of it for data would make the load fail
  // with too many markers.
  longer.resize(200000, 0xFE);
  LoadNamed(WriteFile("long.mra", longer));
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(journey.DataImage[4], 42);
}

TEST_F(LoadTest, BytesThatATextStreamWouldChangeAreReadAsTheyAre) {
  // CR LF would read as LF and 0x1A as the end of the file in a Windows text stream.
  const auto stream = MraBuilder().Mark().Time(1).Speeds({13, 10, 26, 13, 13, 10, 40});
  StartWith(WriteFile("crlf.mra", stream.bytes()));
  EXPECT_TRUE(view.messages().empty());
  // FillTo works on a copy, because stream is const and was written to the file unfilled.
  const auto expected = MraBuilder(stream).FillTo(kImageSize).bytes();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), journey.DataImage.begin()));
  // The sample 40 comes after the 26 (0x1A), so this maximum is reached only if reading did not
  // stop there.
  EXPECT_EQ(view.label(Label::Label8), Cp("Maximális sebesség:  40 km/h"));
}

// Each row stops the load at a different check, with one message, no dump and no change to image,
// list or label. Only the caption may change.
TEST_F(LoadTest, FailuresKeepTheEarlierStateAndSetTheCaption) {
  const std::string name_error = Cp("Vantora Fájlmüvelet hiba");
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;  // written when not empty
    std::string text;                 // %s = the name
    std::string caption;
    bool caption_reset;
  };
  // For missing.txt the message is about the missing file, so existence is checked before the
  // extension. For a.mra.txt the last extension decides, and for nodot the empty extension leaves
  // two spaces in the text. The two marker failures come after the file was read, and they are the
  // rows that reset the caption.
  const Case cases[] = {
      {"missing.mra", {}, Cp("A %s fájl nem létezik!"), name_error, false},
      {"missing.txt", {}, Cp("A %s fájl nem létezik!"), name_error, false},
      {"a.mra.txt",
       {1},
       Cp("A .txt fájlkiterjesztés nem megfelelő. Csak *.mra fájlal dolgozom!"),
       Cp("Vantora Adatfájl hiba"),
       false},
      {"nodot",
       {1},
       Cp("A  fájlkiterjesztés nem megfelelő. Csak *.mra fájlal dolgozom!"),
       Cp("Vantora Adatfájl hiba"),
       false},
      {"nomarker.mra",
       {1, 2, 0xFE, 0xFE, 0xFE},
       Cp("Nincs 4 db egymast követő 0xFE az adatfajlban!"),
       Cp("Vantora Hiba"),
       true},
      {"two.mra",
       {0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
       Cp("Sokszor van az adatfajlban 4 db egymast követő 0xFE!"),
       Cp("Vantora Hiba"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Loaded again for each row, since a marker failure leaves the caption reset and a message
    // pending.
    LoadEarlier();
    const Image before = journey.DataImage;
    const std::string caption_before = view.caption().Bytes();
    const auto items_before = view.items();
    const auto label_before = view.label(Label::Label8);
    const auto path = dir_ / c.file;
    // Empty bytes mean that the file is not made, so a row for an existing empty file would need
    // another flag.
    if (!c.bytes.empty()) WriteFile(c.file, c.bytes);
    // The earlier load left this set; cleared here, it shows whether the failed load asks for a
    // repaint.
    journey.RepaintNeeded = false;
    LoadNamed(path);
    std::string text = c.text;
    if (const auto at = text.find("%s"); at != std::string::npos)
      text.replace(at, 2, NameBytes(path));
    ExpectOneMessage(text, c.caption);
    EXPECT_EQ(view.caption().Bytes(), c.caption_reset ? kNoFile : caption_before);
    EXPECT_EQ(journey.DataImage, before);
    EXPECT_EQ(view.items(), items_before);
    EXPECT_EQ(view.label(Label::Label8), label_before);
    EXPECT_FALSE(journey.RepaintNeeded);
    EXPECT_FALSE(std::filesystem::exists("torold"));
  }
}

// A start-up in a journey that held another recording: whatever its command-line load
// does, each box it shows and the state it ends in see the start-up image, filler
// throughout, unless the load put its own image in place.
TEST_F(LoadTest, AStartUpOverAnEarlierImageShowsTheStartUpImageInEveryBox) {
  // What the image must look like after a start-up that loaded nothing.
  const Image filler = [] {
    Image image;
    image.fill(rcFill);
    return image;
  }();
  const auto good = dir_ / "good.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(good));
  const struct {
    const char* name;
    std::optional<std::filesystem::path> argument;
    MraBuilder contents;
    bool loads;
  } cases[] = {
      {"no argument", std::nullopt, {}, false},
      {"missing", dir_ / "missing.mra", {}, false},
      {"wrong extension", dir_ / "x.txt", TwoTripRecording(), false},
      {"no marker", dir_ / "none.mra", MraBuilder().Time(1).Speeds({9, 8}), false},
      {"two markers", dir_ / "two.mra", MraBuilder().Mark().Time(1).Speed(5).Mark(), false},
      {"loads", dir_ / "other.mra", MraBuilder().Mark().Time(7).Speeds({3, 4, 5}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as std::string, by content; the "missing" row has to stay without a file.
    if (c.argument && c.name != std::string("missing")) {
      ASSERT_TRUE(c.contents.WriteFile(*c.argument));
    }
    // The callback of the previous round refers to that round's boxes, which no longer exists, so
    // it is dropped before the next load can show a message.
    view.on_message = nullptr;
    StartWith(good);
    // If the earlier load had left plain filler, the checks below would pass without proving
    // anything.
    ASSERT_NE(journey.DataImage, filler);
    int boxes = 0;
    view.on_message = [&](const MemoryView::Message&) {
      ++boxes;
      EXPECT_EQ(journey.DataImage, filler);
    };
    journey.StartUp(c.argument);
    // No box for a load that succeeds or a start-up without a file, one for each refused file.
    EXPECT_EQ(boxes, c.loads || !c.argument ? 0 : 1);
    EXPECT_EQ(journey.DataImage == filler, !c.loads);
  }
}

// A start-up over an earlier recording of more trips, or of fewer, ends in the state a
// journey that never held one ends in: every record of the table, its seconds over the
// limit and the scan's figures, whatever the command-line load does.
TEST_F(LoadTest, AStartUpOverAnEarlierRecordingLeavesTheTableOfAFreshStartUp) {
  // Builds a recording of n trips, each with its own place name, time and odometer value, so that
  // a record left over from another recording differs from the right one.
  const auto trips = [](int n) {
    MraBuilder b;
    b.Mark();
    for (int i = 0; i < n; ++i) {
      b.Place("Hely " + std::to_string(i)).Time(100 + i).Speeds({50, 140, 135}).Odometer(1000 + i);
    }
    return b;
  };
  const auto many = dir_ / "many.mra";
  ASSERT_TRUE(trips(40).WriteFile(many));
  const auto few = dir_ / "few.mra";
  ASSERT_TRUE(trips(3).WriteFile(few));
  const auto more = dir_ / "more.mra";
  ASSERT_TRUE(trips(60).WriteFile(more));
  const auto none = dir_ / "none.mra";
  ASSERT_TRUE(MraBuilder().Time(1).Speeds({9, 8}).WriteFile(none));
  const std::optional<std::filesystem::path> arguments[] = {
      std::nullopt, dir_ / "missing.mra", none, few, more, many};
  for (const auto& argument : arguments) {
    SCOPED_TRACE(argument ? argument->string() : "no argument");
    // Forty trips are put back before each argument, so the table is full of old records whichever
    // start-up follows.
    StartWith(many);
    ASSERT_EQ(journey.ListedTrips, 40);
    journey.StartUp(argument);
    test::ScriptedView fresh_view;
    // The reference journey has its own view and has never loaded anything. It starts up second,
    // from the same file, and writes its dump over the first one.
    const auto fresh = std::make_unique<Journey>(fresh_view);
    fresh->StartUp(argument);
    ASSERT_EQ(journey.ListedTrips, fresh->ListedTrips);
    EXPECT_EQ(journey.ScanPos, fresh->ScanPos);
    EXPECT_EQ(journey.SecondsOverLimit, fresh->SecondsOverLimit);
    // Goes through the whole table, not just the listed trips: after the file with three trips,
    // the records behind them must show nothing of the forty.
    for (int i = 0; i < kTripCount; ++i) {
      const UtRecord& a = journey.UtTable[i];
      const UtRecord& b = fresh->UtTable[i];
      // The fields are compared one by one, so a field added to UtRecord must be added here to be
      // covered.
      ASSERT_TRUE(a.StartPos == b.StartPos && a.FromPlace == b.FromPlace &&
                  a.ToPlace == b.ToPlace && a.StartOdometer == b.StartOdometer &&
                  a.EndOdometer == b.EndOdometer && a.StartTime == b.StartTime &&
                  a.SampleCount == b.SampleCount && a.AvgSpeed == b.AvgSpeed &&
                  a.MaxSpeed == b.MaxSpeed)
          << "record " << i;
    }
  }
}

TEST_F(LoadTest, UpperCaseExtensionPassesAndNamesOfAnyLengthAreShownWhole) {
  // Each folder name is 207 bytes long and four are nested, over 800 bytes in all. That is far
  // beyond the 259 characters at which GetPathNoExt cuts, so a caption or message built from a cut
  // name would fail.
  const std::string long_name = std::string(100, 'x') + "\xC3\xA9kezet" + std::string(100, 'y');
  const auto dir = dir_ / long_name / long_name / long_name / long_name;
  std::filesystem::create_directories(dir);
  const auto missing = dir / "Menet.MRA";
  LoadNamed(missing);
  ExpectOneMessage(Cp("A ") + NameBytes(missing) + Cp(" fájl nem létezik!"),
                   Cp("Vantora Fájlmüvelet hiba"));
  view.ClearMessages();
  // The same name now exists, and its upper-case .MRA must pass the extension check.
  ASSERT_TRUE(MraBuilder().Mark().Speed(1).WriteFile(missing));
  LoadNamed(missing);
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(view.caption().Bytes(), NameBytes(missing));
  // Percent signs in a name are text, not a format.
  const auto percent = dir_ / "%s%n%d.mra";
  LoadNamed(percent);
  ExpectOneMessage(Cp("A ") + NameBytes(percent) + Cp(" fájl nem létezik!"),
                   Cp("Vantora Fájlmüvelet hiba"));
}

TEST_F(LoadTest, DialogIsUsedUnlessTheCommandLineNamesTheFile) {
  journey.StartUp(std::nullopt);
  EXPECT_EQ(view.dialog_calls, 0);
  journey.Open1Click();  // cancelled: nothing changes
  EXPECT_EQ(view.dialog_calls, 1);
  EXPECT_EQ(view.last_filter, Cp("Minden fájl|*.*|Menet Regisztrálló Adat fájl|*.mra"));
  // The index counts from one: 2 selects the second pair of the filter, *.mra.
  EXPECT_EQ(view.last_filter_index, 2);
  EXPECT_EQ(view.caption().Bytes(), kNoFile);
  EXPECT_TRUE(view.messages().empty());

  const auto file = dir_ / "x.mra";
  ASSERT_TRUE(TwoTripRecording().WriteFile(file));
  view.dialog_files.push_back(file);
  journey.Open1Click();
  EXPECT_EQ(view.caption().Bytes(), NameBytes(file));
  EXPECT_EQ(view.items().size(), 2u);

  // With the flag set, the dialog is skipped once, whatever the outcome.
  journey.CommandLineFile = dir_ / "gone.mra";
  journey.OpenFromCommandLine = true;
  journey.Open1Click();
  EXPECT_FALSE(journey.OpenFromCommandLine);
  // Still the two calls from above, the cancelled one and the one that gave x.mra; the missing
  // command-line file did not fall back to the dialog.
  EXPECT_EQ(view.dialog_calls, 2);
}

TEST_F(LoadTest, UnreadableFilesPipesAndDevicesGiveTheOpenMessage) {
  // A directory, a pipe or a device is not a recording: never opened, never waited on.
  std::filesystem::create_directory(dir_ / "dir.mra");
  std::vector<std::string> names = {"dir.mra"};
#ifdef _WIN32
  const std::filesystem::path device = "NUL";
#else
  // This device delivers bytes without end, so a load that opened it would fill the buffer and
  // report a marker failure instead.
  const std::filesystem::path device = "/dev/zero";
  // A pipe without a writer would block a plain open, and the test would hang rather than fail.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.mra").c_str(), 0600), 0);
  names.push_back("pipe.mra");
#endif
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    LoadEarlier();
    LoadNamed(dir_ / name);
    ExpectOneMessage(Cp("A ") + NameBytes(dir_ / name) + Cp(" fájl nem létezik!"),
                     Cp("Vantora Fájlmüvelet hiba"));
  }
#ifndef _WIN32
  const auto file = WriteFile("locked.mra", {0xFE, 0xFE, 0xFE, 0xFE});
  ::chmod(file.c_str(), 0);
  if (::geteuid() != 0) {  // root reads whatever the mode says
    LoadEarlier();
    LoadNamed(file);
    ExpectOneMessage(Cp("A ") + NameBytes(file) + Cp(" fájl nem létezik!"),
                     Cp("Vantora Fájlmüvelet hiba"));
  }
#endif
  // A name that vanishes after the existence check cannot be read.
  Image staging;
  // ReadDataFile is called here without the existence check before it, so it has to refuse these
  // names by itself.
  for (const auto& name : names) {
    EXPECT_EQ(ReadDataFile(dir_ / name, staging), ReadOutcome::OpenFailed) << name;
  }
  EXPECT_EQ(ReadDataFile(device, staging), ReadOutcome::OpenFailed);
  EXPECT_EQ(ReadDataFile(dir_ / "nothing.mra", staging), ReadOutcome::OpenFailed);
}

// The file the check opened is read only while the name still leads to it unchanged:
// whatever happened to the name between the check and the read, the read gives what a
// fresh read of the name gives then, outcome and bytes.
TEST_F(LoadTest, TheCheckedFileIsReadAsTheNameStandsAtTheRead) {
  namespace fs = std::filesystem;
  // The two contents differ in length, in bytes and in the marker's place, so data from the wrong
  // file cannot pass for the right one.
  const std::vector<std::uint8_t> first = {1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE};
  const std::vector<std::uint8_t> second = {9, 8, 7, 6, 0xFE, 0xFE, 0xFE, 0xFE, 5};
  struct Case {
    const char* name;
    bool checked;  // whether the check finds the file
    // Runs between Check and Read and alters what the name leads to.
    std::function<void(const fs::path&)> change;
  };
  const std::vector<Case> cases = {
      {"Unchanged", true, [](const fs::path&) {}},
      {"RewrittenInPlace", true,
       [&](const fs::path& p) {
         // Opening with std::ios::in as well keeps the old content. Three bytes are overwritten,
         // giving 9, 8, 7 and the marker: same file, same length, other data.
         std::ofstream(p, std::ios::binary | std::ios::in)
             .write(reinterpret_cast<const char*>(second.data()), 3);
       }},
      {"ReplacedByAnotherFile", true,
       [&](const fs::path& p) {
         // The name now leads to a different file, while the one that was checked has lost its
         // name.
         WriteFile("other.mra", second);
         fs::rename(dir_ / "other.mra", p);
       }},
      {"ReplacedByASecondNameOfAnotherFile", true,
       [&](const fs::path& p) {
         WriteFile("other.mra", second);
         fs::remove(p);
         // The file now under the name has a second name too, other.mra.
         fs::create_hard_link(dir_ / "other.mra", p);
       }},
      {"Removed", true, [](const fs::path& p) { fs::remove(p); }},
      {"ReplacedByADirectory", true,
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
#ifndef _WIN32
      {"ReplacedByANamedPipe", true,
       [](const fs::path& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       }},
      {"MadeUnreadable", true, [](const fs::path& p) { ::chmod(p.c_str(), 0); }},
#endif
      {"MadeAfterAFailedCheck", false,
       [&](const fs::path& p) {
         fs::remove(p);
         WriteFile(p.filename().string(), second);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (std::string(c.name) + ".mra");
    if (c.checked) {
      WriteFile(file.filename().string(), first);
    } else {
      // A directory under the name makes the check fail; the change then puts a real file there,
      // which the read must still find.
      fs::create_directory(file);
    }
    CheckedFile checked;
    ASSERT_EQ(checked.Check(file), c.checked);
    c.change(file);
    Image staging, fresh;
    // Different fill values on purpose: a byte that either read left untouched, for example behind
    // the end of a short file, would make the two images differ.
    staging.fill(0x11);
    fresh.fill(0x22);
    const ReadOutcome read = checked.Read(file, staging);
    // Compared with a fresh read rather than a fixed outcome, so the unreadable file also fits
    // when root runs the test and can read it.
    EXPECT_EQ(read, ReadDataFile(file, fresh));
    if (read == ReadOutcome::Ok) {
      EXPECT_TRUE(staging == fresh);
    }
  }
}

TEST_F(LoadTest, DumpThatCannotBeWrittenKeepsTheNewImageButSkipsTheRefresh) {
  // LoadEarlier removes the dump it made, which frees the name for the directory created below.
  LoadEarlier();
  const auto items_before = view.items();
  const auto file = dir_ / "new.mra";
  ASSERT_TRUE(MraBuilder().Mark().Time(5).Speeds({99}).Odometer(9).WriteFile(file));
  // "torold" as a directory cannot be opened for writing, even by root.
  std::filesystem::create_directory("torold");
  journey.RepaintNeeded = false;
  LoadNamed(file);
  ExpectOneMessage(Cp("Megnyitási hiba a torold fájlban."), Cp("Vantora Fájlmüvelet hiba"));
  EXPECT_EQ(view.caption().Bytes(), NameBytes(file));
  // The marker takes positions 0 to 3, the time code 4 and its value 5 to 8 with the highest byte
  // first, so the 5 is at position 8.
  EXPECT_EQ(journey.DataImage[8], 5);  // the new image
  // The list still shows the earlier trips although image and caption are already new, because the
  // refresh comes after the dump.
  EXPECT_EQ(view.items(), items_before);
  EXPECT_FALSE(journey.RepaintNeeded);

  // A device is not a dump file, not even one that takes every byte.
#ifdef _WIN32
  EXPECT_EQ(WriteDump(NamePath("NUL"), journey.DataImage), DumpOutcome::OpenFailed);
#else
  // Not every system has this device. Writing to it fails for lack of space, so OpenFailed shows
  // that it was refused before any byte was written.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(WriteDump("/dev/full", journey.DataImage), DumpOutcome::OpenFailed);
  }
#endif
}

}  // namespace
}  // namespace vantora
