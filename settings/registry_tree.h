// A registry root held in memory: what the file store reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/registry_path.h"
#include "settings/registry_store.h"

namespace vantora {

struct RegistryTreeValue {
  std::string name;
  RegistryValue value;
};

class RegistryTreeKey;

inline std::string_view RegistryItemName(const RegistryTreeValue& v) {
  return v.name;
}

// Items in the order of their first creation, found by name without regard to case in
// constant time; each keeps the spelling it was created with. A short list is searched
// through; a longer one gets an index of open addressing, whose slots point into the
// list's nodes: they never move, also when the list itself is moved.
template <class T>
class RegistryNamedList {
 public:
  using Items = std::list<T>;

  RegistryNamedList() = default;
  RegistryNamedList(const RegistryNamedList& other) : items_(other.items_) { Reindex(); }
  RegistryNamedList(RegistryNamedList&&) noexcept = default;
  RegistryNamedList& operator=(const RegistryNamedList& other) {
    if (this != &other) {
      items_ = other.items_;
      Reindex();
    }
    return *this;
  }
  RegistryNamedList& operator=(RegistryNamedList&&) noexcept = default;

  const Items& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  T* Find(std::string_view name) {
    const auto it = Locate(name);
    return it == items_.end() ? nullptr : &*it;
  }
  const T* Find(std::string_view name) const {
    return const_cast<RegistryNamedList*>(this)->Find(name);
  }
  // Appends an item whose name is not in the list yet.
  T& Append(T&& item) {
    items_.push_back(std::move(item));
    const auto last = std::prev(items_.end());
    if (!slots_.empty()) {
      Index(last, RegistryNameHash(RegistryItemName(*last)));
    } else if (items_.size() > kSearchedThrough) {
      Reindex();
    }
    return *last;
  }
  bool Remove(std::string_view name) {
    const auto it = Locate(name);
    if (it == items_.end()) return false;
    if (!slots_.empty()) {
      slots_[SlotOf(name, RegistryNameHash(name))].state = Slot::kRemoved;
    }
    items_.erase(it);
    return true;
  }
  // Takes every item out, leaving the list empty.
  Items TakeAll() {
    slots_.clear();
    used_ = 0;
    Items taken;
    taken.swap(items_);
    return taken;
  }

 private:
  // Up to this many items a search through the list is quicker than an index.
  static constexpr std::size_t kSearchedThrough = 8;

  struct Slot {
    enum State : unsigned char { kEmpty, kUsed, kRemoved };
    std::uint64_t hash = 0;
    typename Items::iterator item{};
    State state = kEmpty;
  };

  // The slot of the name, or the empty one that ends its probe sequence.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.state == Slot::kEmpty) return i;
      if (slot.state == Slot::kUsed && slot.hash == hash &&
          RegistryNamesEqual(RegistryItemName(*slot.item), name)) {
        return i;
      }
    }
  }

  typename Items::iterator Locate(std::string_view name) {
    if (!slots_.empty()) {
      const Slot& slot = slots_[SlotOf(name, RegistryNameHash(name))];
      return slot.state == Slot::kUsed ? slot.item : items_.end();
    }
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (RegistryNamesEqual(RegistryItemName(*it), name)) return it;
    }
    return items_.end();
  }

  // Adds an item that is not in the index, growing it to stay at most half full.
  void Index(typename Items::iterator item, std::uint64_t hash) {
    if (2 * (used_ + 1) > slots_.size()) {
      Reindex();  // takes the new item too: it is in the list already
      return;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].state == Slot::kUsed) i = (i + 1) & mask;
    if (slots_[i].state == Slot::kEmpty) ++used_;
    slots_[i] = Slot{hash, item, Slot::kUsed};
  }

  void Reindex() {
    slots_.clear();
    used_ = 0;
    if (items_.size() <= kSearchedThrough) return;
    std::size_t capacity = 16;
    while (capacity < 4 * items_.size()) capacity *= 2;
    slots_.resize(capacity);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      Index(it, RegistryNameHash(RegistryItemName(*it)));
    }
  }

  Items items_;
  std::vector<Slot> slots_;  // empty, or a power of two in size
  std::size_t used_ = 0;     // slots used or removed: what ends no probe sequence
};

// One key with its values and sub-keys. Copying, comparing and destroying a key walk its
// tree with a list of their own, so that no shape of tree can exhaust the stack.
class RegistryTreeKey {
 public:
  explicit RegistryTreeKey(std::string name = {});
  RegistryTreeKey(const RegistryTreeKey& other);
  RegistryTreeKey(RegistryTreeKey&& other) noexcept = default;
  RegistryTreeKey& operator=(const RegistryTreeKey& other);
  RegistryTreeKey& operator=(RegistryTreeKey&& other) noexcept;
  ~RegistryTreeKey();

  const std::string& name() const { return name_; }
  const std::list<RegistryTreeValue>& values() const { return values_.items(); }
  const std::list<RegistryTreeKey>& children() const { return children_.items(); }

  RegistryTreeKey* FindChild(std::string_view child_name);
  const RegistryTreeKey* FindChild(std::string_view child_name) const;
  // The child of that name, made when missing.
  RegistryTreeKey& Child(std::string_view child_name);
  bool RemoveChild(std::string_view child_name);

  // The key at the end of a path of names, or null.
  RegistryTreeKey* Find(const std::vector<std::string>& path);
  const RegistryTreeKey* Find(const std::vector<std::string>& path) const;
  // The key at the end of a path of names, made with the keys above it when missing.
  RegistryTreeKey& Make(const std::vector<std::string>& path);

  const RegistryValue* FindValue(std::string_view value_name) const;
  void SetValue(std::string_view value_name, const RegistryValue& value);
  bool RemoveValue(std::string_view value_name);

  // Names, values and sub-keys alike, in the same order.
  bool operator==(const RegistryTreeKey& other) const;

 private:
  std::string name_;
  RegistryNamedList<RegistryTreeValue> values_;
  RegistryNamedList<RegistryTreeKey> children_;
};

inline std::string_view RegistryItemName(const RegistryTreeKey& k) {
  return k.name();
}

}  // namespace vantora
