// MainMenu1 as a table of commands: each window builds its menu from it and
// calls the handler of the entry the user chose, so that a command is added
// here and in TForm1 alone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "form/form1_layout.h"
#include "form/tform1.h"

namespace vantora::layout {

struct Command {
  std::string_view name;
  // With its access key after '&'; empty for a separator line.
  Caption caption;
  // The submenu it opens in; empty for the menu bar.
  std::string_view parent;
  // The handler; none for a separator or an entry that opens a submenu.
  void (TForm1::*handler)() = nullptr;
  // Greyed while no recording is open.
  bool needs_recording = false;

  constexpr bool IsSeparator() const { return caption.size == 0; }
};

// In the order the entries appear. No entry has a keyboard shortcut.
inline constexpr std::array kMenu{
    Command{"File1", MakeCaption("&Fájl"), ""},
    Command{"Open1", MakeCaption("&Megnyitás"), "File1", &TForm1::Open1Click},
    Command{"SavePicture1", MakeCaption("Ké&p mentése..."), "File1", &TForm1::SavePicture1Click,
            true},
    Command{"SaveReport1", MakeCaption("&Jelentés mentése..."), "File1", &TForm1::SaveReport1Click,
            true},
    Command{"N1", {}, "File1"},
    Command{"Exit1", MakeCaption("&Kilépés"), "File1", &TForm1::Exit1Click},
    Command{"Inf1", MakeCaption("&Infó"), "", &TForm1::Inf1Click},
};

// ListBox1's context menu; its entry also answers Ctrl+C anywhere in the window.
inline constexpr std::array kListBox1Menu{
    Command{"Copy1", MakeCaption("&Másolás"), "", &TForm1::Copy1Click, true},
};

// Whether other entries name this one as their submenu.
constexpr bool OpensSubmenu(const Command& command) {
  for (const Command& c : kMenu) {
    if (c.parent == command.name) return true;
  }
  return false;
}

// The index of the entry of that name, the number a window may give it.
constexpr std::optional<std::size_t> CommandIndex(std::string_view name) {
  for (std::size_t i = 0; i < kMenu.size(); ++i) {
    if (kMenu[i].name == name) return i;
  }
  return std::nullopt;
}

// Runs the handler of entry `index`; an index without one does nothing.
inline void RunCommand(TForm1& form, std::size_t index) {
  if (index < kMenu.size() && kMenu[index].handler != nullptr) (form.*kMenu[index].handler)();
}

}  // namespace vantora::layout
