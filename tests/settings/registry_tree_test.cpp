// The in-memory key tree: names without regard to case, order of creation, and trees of
// any shape copied, compared and destroyed without running out of stack.
#include "settings/registry_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/registry_path.h"
#include "temp_registry.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using test::SzValue;

// Names come out in the order children() holds them, so comparing the result checks spelling and
// order at once.
std::vector<std::string> ChildNames(const RegistryTreeKey& key) {
  std::vector<std::string> names;
  for (const auto& child : key.children()) names.push_back(child.name());
  return names;
}

std::vector<std::string> ValueNames(const RegistryTreeKey& key) {
  std::vector<std::string> names;
  for (const auto& v : key.values()) names.push_back(v.name);
  return names;
}

TEST(RegistryTree, NamesAreFoundWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  RegistryTreeKey root{"ROOT"};
  const std::string gyor = std::string(W("Győr"));
  root.Child("Software");
  root.Child(gyor);
  root.Child("Other");
  // Asking for SOFTWARE must hand back the node made as Software. The two pointers are compared,
  // so a second node under the other spelling would fail here.
  EXPECT_EQ(&root.Child("SOFTWARE"), root.FindChild("software"));
  EXPECT_EQ(root.FindChild(std::string(W("GYŐR"))), root.FindChild(gyor));
  // One letter short and one letter long: a match must cover the whole name, not a prefix of it.
  EXPECT_EQ(root.FindChild("Softwar"), nullptr);
  EXPECT_EQ(root.FindChild("Software2"), nullptr);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Software", gyor, "Other"}));

  root.SetValue("Flag", SzValue("1"));
  root.SetValue(std::string(W("Fő")), SzValue("2"));
  // A write under another case replaces the data and leaves the stored name alone: the list keeps
  // Flag while its value goes from 1 to 3.
  root.SetValue("FLAG", SzValue("3"));
  root.SetValue(std::string(W("FŐ")), SzValue("4"));
  EXPECT_EQ(ValueNames(root), (std::vector<std::string>{"Flag", std::string(W("Fő"))}));
  EXPECT_EQ(*root.FindValue("flag"), SzValue("3"));
  EXPECT_EQ(*root.FindValue(std::string(W("fő"))), SzValue("4"));
}

TEST(RegistryTree, WhatIsRemovedAndMadeAgainComesLast) {
  RegistryTreeKey root{"ROOT"};
  for (const char* name : {"A", "B", "C"}) {
    root.Child(name).SetValue("x", SzValue(name));
    root.SetValue(name, SzValue(name));
  }
  // The lower-case b takes away the key made as B, so the second call has nothing left to remove
  // and returns false.
  EXPECT_TRUE(root.RemoveChild("b"));
  EXPECT_FALSE(root.RemoveChild("b"));
  EXPECT_TRUE(root.RemoveValue("a"));
  EXPECT_FALSE(root.RemoveValue("a"));
  EXPECT_EQ(root.FindChild("B"), nullptr);
  EXPECT_EQ(root.FindValue("A"), nullptr);
  // A removed name leaves no trace of its spelling or place: the keys A, B, C become A, C, b, and
  // the values A, B, C become B, C, a.
  root.Child("b");
  root.SetValue("a", SzValue("again"));
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"A", "C", "b"}));
  EXPECT_EQ(ValueNames(root), (std::vector<std::string>{"B", "C", "a"}));
  // The value x was set on the first B and must have gone with it.
  EXPECT_TRUE(root.FindChild("B")->values().empty());
}

// A key's index must agree with its list through removals, names made again, and copies.
TEST(RegistryTree, ManyNamesAreFoundThroughTheIndex) {
  constexpr int kNames = 1000;
  RegistryTreeKey root{"ROOT"};
  for (int i = 0; i < kNames; ++i) {
    root.Child("Key" + std::to_string(i)).SetValue("n", SzValue(std::to_string(i)));
    root.SetValue("Value" + std::to_string(i), SzValue(std::to_string(i)));
  }
  // Takes out the 500 even numbers, each under a spelling other than the one it was made with.
  for (int i = 0; i < kNames; i += 2) {
    ASSERT_TRUE(root.RemoveChild("KEY" + std::to_string(i)));
    ASSERT_TRUE(root.RemoveValue("value" + std::to_string(i)));
  }
  // Makes every fourth number again in a third spelling, 250 in all. Odd numbers such as 1 still
  // have their first node, 0 and 4 have a new one, and 2 and 6 stay absent.
  for (int i = 0; i < kNames; i += 4) {
    root.Child("kEY" + std::to_string(i));
    root.SetValue("vALUE" + std::to_string(i), SzValue("again"));
  }
  // The ASSERT macros need a function that returns void, and a failure in one leaves this lambda,
  // not the test that called it.
  const auto check = [&](const RegistryTreeKey& key) {
    for (int i = 0; i < kNames; ++i) {
      const std::string n = std::to_string(i);
      const RegistryTreeKey* child = key.FindChild("key" + n);
      const RegistryValue* value = key.FindValue("VALUE" + n);
      if (i % 2 == 1) {
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->name(), "Key" + n);
        EXPECT_EQ(*child->FindValue("N"), SzValue(n));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, SzValue(n));
      } else if (i % 4 == 0) {
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->name(), "kEY" + n);
        EXPECT_TRUE(child->values().empty());
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, SzValue("again"));
      } else {
        EXPECT_EQ(child, nullptr) << i;
        EXPECT_EQ(value, nullptr) << i;
      }
    }
    // 500 odd names never removed and 250 made again give 750. The last one made again is 996, so
    // it must stand at the end of the list.
    EXPECT_EQ(key.children().size(), kNames / 2 + kNames / 4);
    EXPECT_EQ(key.children().back().name(), "kEY" + std::to_string(kNames - 4));
  };
  check(root);
  const RegistryTreeKey copy = root;
  // Looks every name up in the copy too, so that its index is put to use and not only its list.
  check(copy);
  EXPECT_TRUE(copy == root);
}

TEST(RegistryTree, CopiesAreWholeAndIndependent) {
  RegistryTreeKey root{"ROOT"};
  root.Make({"A", "B", "C"}).SetValue("deep", SzValue("1"));
  // This path shares A with the one before, so A has two children, B and D. D's value has the
  // empty name, which must be copied like the others.
  root.Make({"A", "D"}).SetValue("", SzValue("2"));
  root.SetValue("top", SzValue("3"));

  RegistryTreeKey copy = root;
  EXPECT_TRUE(copy == root);
  // The copy's index is its own: changes through it reach the copy alone.
  copy.Find({"a", "b", "c"})->SetValue("Deep", SzValue("changed"));
  copy.Make({"A", "new"});
  EXPECT_FALSE(copy == root);
  EXPECT_EQ(*root.Find({"A", "B", "C"})->FindValue("deep"), SzValue("1"));
  // Find gives null for a path that is absent, which shows that the key added to the copy did not
  // reach root.
  EXPECT_EQ(root.Find({"A", "new"}), nullptr);

  RegistryTreeKey assigned{"other"};
  assigned = root;
  EXPECT_TRUE(assigned == root);
  const RegistryTreeKey moved = std::move(assigned);
  EXPECT_TRUE(moved == root);
  // The index moves with the nodes.
  EXPECT_EQ(*moved.FindChild("a")->FindChild("d")->FindValue(""), SzValue("2"));
}

TEST(RegistryTree, EqualityLooksAtEveryNameValueAndOrder) {
  // Each call builds the same tree afresh, A with B below it and then C, and applies one change.
  // Whatever differs from base therefore comes from that change.
  const auto make = [](auto change) {
    RegistryTreeKey root{"ROOT"};
    root.Make({"A", "B"}).SetValue("v", SzValue("1"));
    root.Make({"C"});
    change(root);
    return root;
  };
  const RegistryTreeKey base = make([](RegistryTreeKey&) {});
  const std::vector<std::pair<const char*, RegistryTreeKey>> different = {
      {"deep value", make([](RegistryTreeKey& r) {
         r.Make({"A", "B"}).SetValue("v", SzValue("2"));
       })},
      {"deep name case", make([](RegistryTreeKey& r) {
         // B has to go first: Make would otherwise find it under b and keep the old spelling, and
         // the tree would equal base.
         r.Find({"A"})->RemoveChild("B");
         r.Make({"A", "b"}).SetValue("v", SzValue("1"));
       })},
      {"order", make([](RegistryTreeKey& r) {
         // Made again, A comes after C. Names and values are those of base, and only the order of
         // the two differs.
         r.RemoveChild("A");
         r.Make({"A", "B"}).SetValue("v", SzValue("1"));
       })},
      {"extra key", make([](RegistryTreeKey& r) {
         r.Make({"C", "D"});
       })},
  };
  for (const auto& [label, tree] : different) EXPECT_FALSE(tree == base) << label;
  EXPECT_TRUE(make([](RegistryTreeKey&) {}) == base);
}

// Far deeper than a file may nest its keys: a recursive walk would overflow the stack.
TEST(RegistryTree, AnyDepthIsCopiedComparedAndDestroyed) {
  constexpr int kDepth = 100000;
  RegistryTreeKey root{"ROOT"};
  RegistryTreeKey* key = &root;
  // Each step goes one level down, which leaves a chain of 100000 keys with a single value at the
  // far end. root owns the chain, and key only points into it.
  for (int i = 0; i < kDepth; ++i) key = &key->Child("k");
  key->SetValue("leaf", SzValue("x"));
  {
    // The inner block ends the copy's life here, so a deep tree is destroyed while root still
    // exists.
    const RegistryTreeKey copy = root;
    EXPECT_TRUE(copy == root);
  }
  RegistryTreeKey other{"ROOT"};
  other = root;
  // Assigning a small tree over the deep one makes the assignment itself let go of 100000 levels.
  other = RegistryTreeKey{"ROOT"};
  EXPECT_TRUE(other.children().empty());
}

// The index's order must hold exactly the names equal that compare equal, for every pair
// of bytes and past a common prefix, and be a strict order, or look-ups miss or merge names.
TEST(RegistryNameOrder, EquivalentExactlyWhenTheNamesAreEqual) {
  const RegistryNameOrder less;
  // The byte that decides at every place in a word and past whole words alike.
  const std::pair<const char*, const char*> around[] = {
      {"", ""},
      {"Key", "KEY"},
      {"Settings", "SETTINGS"},
      {"SettingsOfOne", "settingsofone"},
      {"SettingsOfOne", "SettingsOfOne"},
      {"ab", "AB"},
      {"Settings", "Settings"},
  };
  // tails[k] goes with around[k], so both arrays need the same length. Both names of a pair get
  // the same tail.
  const char* const tails[] = {"", "", "", "", "TailOfSomeLength", "Tail", "TailOfSomeLength"};
  for (std::size_t k = 0; k < std::size(around); ++k) {
    // Bytes run from 1 to 255 on both sides, which makes 65025 pairs for each of the seven
    // surroundings.
    for (int a = 1; a < 256; ++a) {
      for (int b = 1; b < 256; ++b) {
        const std::string x = around[k].first + std::string(1, static_cast<char>(a)) + tails[k];
        const std::string y = around[k].second + std::string(1, static_cast<char>(b)) + tails[k];
        // Two names are equivalent when neither is less than the other. For Key with a and KEY
        // with A, neither may be less, since Keya and KEYA are the same name.
        ASSERT_EQ(!less(x, y) && !less(y, x), RegistryNamesEqual(x, y)) << x << ' ' << y;
        ASSERT_FALSE(less(x, y) && less(y, x)) << x << ' ' << y;
        // The prefixes differ at most in case and the tails are the same, so the order must be
        // that of the two bytes on their own.
        ASSERT_EQ(less(x, y),
                  less(std::string(1, static_cast<char>(a)), std::string(1, static_cast<char>(b))))
            << x << ' ' << y;
      }
    }
  }
  // Where one name runs out first and all before it is equal but for case, the shorter one comes
  // first.
  EXPECT_TRUE(less("ab", "ABC"));
  EXPECT_FALSE(less("ABC", "ab"));
  EXPECT_TRUE(less("", "a"));
  EXPECT_TRUE(less("z", "\xE9"));  // bytes above 0x7F come after ASCII
  EXPECT_FALSE(less(W("GYŐR"), W("győr")));
  EXPECT_FALSE(less(W("győr"), W("GYŐR")));
}

}  // namespace
}  // namespace vantora
