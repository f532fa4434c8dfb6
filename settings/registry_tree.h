// A registry root held in memory: what the file store reads and writes.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <map>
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

// Items in the order of their first creation, found by name without regard to case; each
// keeps the spelling it was created with. The index is ordered, so that no choice of names
// can make a look-up cost more than a logarithm of the list's length: a hash that a hostile
// file could foresee could be flooded. Its names are views into the
// list's nodes, which never move, also when the list itself is moved.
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
    if (index_.empty()) {
      for (T& item : items_) {
        if (RegistryNamesEqual(RegistryItemName(item), name)) return &item;
      }
      return nullptr;
    }
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &*it->second;
  }
  const T* Find(std::string_view name) const {
    return const_cast<RegistryNamedList*>(this)->Find(name);
  }
  // The item of that name, or the one make() gives appended: one search for both.
  template <class Make>
  T& FindOrAppend(std::string_view name, Make&& make) {
    if (index_.empty()) {
      if (T* found = Find(name)) return *found;
      return Append(make());
    }
    const auto pos = index_.lower_bound(name);
    if (pos != index_.end() && !index_.key_comp()(name, pos->first)) return *pos->second;
    items_.push_back(make());
    const auto last = std::prev(items_.end());
    index_.emplace_hint(pos, RegistryItemName(*last), last);
    return *last;
  }
  // Appends an item whose name is not in the list yet.
  T& Append(T&& item) {
    items_.push_back(std::move(item));
    const auto last = std::prev(items_.end());
    if (!index_.empty()) {
      index_.emplace(RegistryItemName(*last), last);
    } else if (items_.size() > kSearchedThrough) {
      Reindex();
    }
    return *last;
  }
  bool Remove(std::string_view name) {
    if (index_.empty()) {
      for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (RegistryNamesEqual(RegistryItemName(*it), name)) {
          items_.erase(it);
          return true;
        }
      }
      return false;
    }
    const auto it = index_.find(name);
    if (it == index_.end()) return false;
    items_.erase(it->second);
    index_.erase(it);
    return true;
  }
  // Takes every item out, leaving the list empty.
  Items TakeAll() {
    index_.clear();
    Items taken;
    taken.swap(items_);
    return taken;
  }

 private:
  // Up to this many items a search through the list is quicker than an index.
  static constexpr std::size_t kSearchedThrough = 8;

  void Reindex() {
    index_.clear();
    if (items_.size() <= kSearchedThrough) return;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      index_.emplace(RegistryItemName(*it), it);
    }
  }

  Items items_;
  // Empty while the list is short; then every item's name, as a view into its node.
  std::map<std::string_view, typename Items::iterator, RegistryNameOrder> index_;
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
  void SetValue(std::string_view value_name, RegistryValue value);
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
