// The main window, once, without a window library: every component with its
// name, parent, place, size, caption and style, and the tab order. Each window
// library builds its controls from this table; nothing else states a place or
// a caption of the layout.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "chart/chart_texts.h"
#include "text/cp1250.h"

namespace vantora::layout {

enum class Kind { Form, Image, ScrollBar, GroupBox, ListBox, Label };
enum class Align { Left, Centre };

// A caption in Windows-1250 bytes, held in the table itself.
using Caption = Cp1250Literal<48>;

template <std::size_t N>
consteval Caption MakeCaption(const char (&utf8)[N]) {
  const auto bytes = W(utf8);
  static_assert(N <= sizeof(Caption{}.data), "caption too long for the table");
  Caption caption;
  for (std::size_t i = 0; i < bytes.size; ++i) caption.data[i] = bytes.data[i];
  caption.size = bytes.size;
  return caption;
}

consteval Caption MakeCaption(std::string_view cp1250) {
  Caption caption;
  for (std::size_t i = 0; i < cp1250.size(); ++i) caption.data[i] = cp1250[i];
  caption.size = cp1250.size();
  return caption;
}

struct Component {
  std::string_view name;
  Kind kind;
  // The component it lies on; empty for the window and its direct children.
  std::string_view parent;
  // Within the parent's client area; the window's own place is on the screen
  // and its size the outer one, frame included.
  int x, y, width, height;
  Caption caption{};
  // Among the parent's children; only components that take the keyboard and
  // group boxes have one.
  std::optional<int> tab_order{};
  Align align = Align::Left;
};

// The window's font: "MS Sans Serif", 10 pixels high, for every component.
inline constexpr std::string_view kFontFace = "MS Sans Serif";
inline constexpr int kFontHeight = 10;
// ListBox1's rows.
inline constexpr int kListItemHeight = 13;

// In the order the layout lists them: a later sibling lies above an earlier
// one where they overlap (ScrollBar1 over Graph's last columns).
inline constexpr std::array kComponents{
    Component{"Form1", Kind::Form, "", 124, -7, 637, 572},
    Component{"Graph", Kind::Image, "", 6, 127, 603, 402},
    Component{"ScrollBar1", Kind::ScrollBar, "", 606, 127, 14, 402, {}, 0},
    Component{"GroupBox1", Kind::GroupBox, "", 8, 0, 417, 121, MakeCaption("Utak"), 1},
    Component{"ListBox1", Kind::ListBox, "GroupBox1", 7, 13, 242, 100, {}, 0},
    Component{"Label2", Kind::Label, "GroupBox1", 255, 15, 156, 13},
    Component{"Label3", Kind::Label, "GroupBox1", 255, 36, 156, 13},
    Component{"Label6", Kind::Label, "GroupBox1", 255, 57, 156, 13},
    Component{"Label5", Kind::Label, "GroupBox1", 255, 78, 156, 13},
    Component{"Label4", Kind::Label, "GroupBox1", 255, 99, 156, 13},
    Component{"GroupBox3", Kind::GroupBox, "", 431, 0, 186, 65, MakeCaption("Globális"), 3},
    Component{"Label8", Kind::Label, "GroupBox3", 7, 22, 156, 13},
    Component{"Label9", Kind::Label, "GroupBox3", 7, 42, 156, 13},
    Component{"GroupBox2", Kind::GroupBox, "", 431, 77, 186, 44, MakeCaption("Kurzorpozicioban"),
              2},
    Component{"KurzorLabel",
              Kind::Label,
              "GroupBox2",
              7,
              20,
              156,
              13,
              MakeCaption(texts::kInitialReadout),
              {},
              Align::Centre},
};

// The component of that name; a name the layout does not have is a fault of
// the caller, found at compile time where the name is a constant.
constexpr const Component& Find(std::string_view name) {
  for (const Component& c : kComponents) {
    if (c.name == name) return c;
  }
  throw "no component of that name in the layout";
}

// Whether the component takes the keyboard.
constexpr bool TakesFocus(const Component& c) {
  return c.kind == Kind::ScrollBar || c.kind == Kind::ListBox;
}

// The place of a component in the window's client area: its own place plus
// that of every component it lies on.
struct Point {
  int x, y;
};
constexpr Point PlaceInWindow(const Component& c) {
  Point at{c.x, c.y};
  for (std::string_view parent = c.parent; !parent.empty();) {
    const Component& p = Find(parent);
    at.x += p.x;
    at.y += p.y;
    parent = p.parent;
  }
  return at;
}

// The components that take the keyboard, in the order Tab visits them: by the
// tab order of the window's children, a group's own children in their order
// in place of the group.
inline constexpr auto kTabOrder = [] {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const Component& c : kComponents) n += TakesFocus(c) ? 1 : 0;
    return n;
  }();
  std::array<std::string_view, count> order{};
  std::size_t next = 0;
  const auto visit = [&](std::string_view parent, auto& self) -> void {
    for (int k = 0; k < static_cast<int>(kComponents.size()); ++k) {
      for (const Component& c : kComponents) {
        if (c.parent != parent || c.name == "Form1" || c.tab_order != k) continue;
        if (TakesFocus(c)) order[next++] = c.name;
        if (c.kind == Kind::GroupBox) self(c.name, self);
      }
    }
  };
  visit("", visit);
  if (next != count) throw "a component that takes the keyboard has no tab order";
  return order;
}();

}  // namespace vantora::layout
