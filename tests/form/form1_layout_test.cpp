// The main window's description and its command table, without a window: the
// places and captions of the layout, the tab order, and that each command
// reaches its handler.
#include "form/form1_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "form/form1_menu.h"
#include "form/form_texts.h"
#include "tests/form/memory_form_view.h"
#include "tests/support/working_folder.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

// Expected places are window coordinates. PlaceInWindow adds a component's own place to those of
// the groups that hold it, so moving a group box shifts the expected numbers of everything inside
// it as well.
TEST(Form1Layout, PlacesInTheWindowAddUpThroughTheGroups) {
  struct Case {
    std::string_view name;
    int x, y;
  };
  const Case cases[] = {{"Graph", 6, 127},     {"ScrollBar1", 606, 127}, {"ListBox1", 15, 13},
                        {"Label4", 263, 99},   {"Label9", 438, 42},      {"KurzorLabel", 438, 97},
                        {"GroupBox2", 431, 77}};
  for (const Case& c : cases) {
    const layout::Point at = layout::PlaceInWindow(layout::Find(c.name));
    EXPECT_EQ(at.x, c.x) << c.name;
    EXPECT_EQ(at.y, c.y) << c.name;
  }
}

// A component with an empty parent sits straight on the window, so only its name is checked. For
// the rest, the right and bottom edges may touch those of the group but not pass them, and the
// group itself has to be a GroupBox.
TEST(Form1Layout, EveryComponentLiesInsideWhatHoldsItUnderItsOwnName) {
  std::set<std::string_view> names;
  for (const layout::Component& c : layout::kComponents) {
    // insert gives false in second when the name is already in the set. Find looks components up
    // by name alone, so a repeated name would leave one of them out of reach.
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    if (c.parent.empty()) continue;
    const layout::Component& parent = layout::Find(c.parent);
    EXPECT_EQ(parent.kind, layout::Kind::GroupBox) << c.name;
    EXPECT_GE(c.x, 0) << c.name;
    EXPECT_GE(c.y, 0) << c.name;
    EXPECT_LE(c.x + c.width, parent.width) << c.name;
    EXPECT_LE(c.y + c.height, parent.height) << c.name;
  }
  EXPECT_EQ(std::string(layout::Find("KurzorLabel").caption.view()),
            std::string(W("Ismeretlen időpont  ->  0 km/h")));
  EXPECT_EQ(layout::Find("KurzorLabel").align, layout::Align::Centre);
}

TEST(Form1Layout, TabVisitsTheScrollBarThenTheTripList) {
  ASSERT_EQ(layout::kTabOrder.size(), 2u);
  EXPECT_EQ(layout::kTabOrder[0], "ScrollBar1");
  EXPECT_EQ(layout::kTabOrder[1], "ListBox1");
}

// The rows stand in menu order, because row i is compared with kMenu[i] and CommandIndex must give
// back that same i. needs_recording defaults to false, so only the two save rows spell it out.
TEST(Form1Menu, EntriesInTheirOrderWithTheirAccessKeys) {
  struct Entry {
    std::string_view name, caption, parent;
    bool separator, submenu, handler, needs_recording = false;
  };
  const Entry expected[] = {
      {"File1", "&Fájl", "", false, true, false},
      {"Open1", "&Megnyitás", "File1", false, false, true},
      {"SavePicture1", "Ké&p mentése...", "File1", false, false, true, true},
      {"SaveReport1", "&Jelentés mentése...", "File1", false, false, true, true},
      {"N1", "", "File1", true, false, false},
      {"Exit1", "&Kilépés", "File1", false, false, true},
      {"Inf1", "&Infó", "", false, false, true},
  };
  // This has to stop the test on a mismatch: the loop runs to the size of kMenu and would read
  // past the end of expected if the menu were longer.
  ASSERT_EQ(layout::kMenu.size(), std::size(expected));
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    const layout::Command& c = layout::kMenu[i];
    const Entry& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(Cp1250ToUtf8(c.caption.view()), e.caption);
    EXPECT_EQ(c.parent, e.parent);
    EXPECT_EQ(c.IsSeparator(), e.separator);
    EXPECT_EQ(layout::OpensSubmenu(c), e.submenu);
    EXPECT_EQ(c.handler != nullptr, e.handler);
    EXPECT_EQ(c.needs_recording, e.needs_recording);
    EXPECT_EQ(layout::CommandIndex(e.name), i);
  }
  // An unknown name gives no index. Tests that dereference the result directly therefore rely on
  // the name being in the table.
  EXPECT_EQ(layout::CommandIndex("Nothing1"), std::nullopt);
}

TEST(Form1Menu, EachCommandReachesItsHandler) {
  test::WorkingFolder folder;
  StartOptions options;
  options.program_dir = folder.path();
  struct Case {
    std::string_view name;
    std::string_view log;  // what the handler asks of the window first
  };
  const Case cases[] = {
      {"Open1", "open dialog"},
      {"Exit1", "terminate"},
      {"Inf1", "box Infó"},
      {"File1", ""},
      {"N1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryFormView view;
    TForm1 form(view, options);
    // Start-up writes to the same log, so it is emptied here. Otherwise front() would show a
    // start-up step instead of what the command asked for. File1 and N1 have no handler and must
    // leave the log empty.
    view.log.clear();
    layout::RunCommand(form, *layout::CommandIndex(c.name));
    if (c.log.empty()) {
      EXPECT_TRUE(view.log.empty());
    } else {
      ASSERT_FALSE(view.log.empty());
      EXPECT_EQ(view.log.front(), c.log);
    }
  }
  // A number past the table runs nothing.
  test::MemoryFormView view;
  TForm1 form(view, options);
  view.log.clear();
  // With seven entries the size is 7, the first index past the last command, 6.
  layout::RunCommand(form, layout::kMenu.size());
  EXPECT_TRUE(view.log.empty());
}

}  // namespace
}  // namespace vantora
