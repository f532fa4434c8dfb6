// A registry root held in memory: what the file store reads and writes.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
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
// constant time; each keeps the spelling it was created with. The index points into the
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
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &*it->second;
  }
  const T* Find(std::string_view name) const {
    return const_cast<RegistryNamedList*>(this)->Find(name);
  }
  // Appends an item whose name is not in the list yet.
  T& Append(T&& item) {
    items_.push_back(std::move(item));
    const auto last = std::prev(items_.end());
    index_.emplace(RegistryItemName(*last), last);
    return *last;
  }
  bool Remove(std::string_view name) {
    const auto it = index_.find(name);
    if (it == index_.end()) return false;
    const auto item = it->second;
    index_.erase(it);  // before the name it points into goes
    items_.erase(item);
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
  struct Hash {
    std::size_t operator()(std::string_view name) const {
      return static_cast<std::size_t>(RegistryNameHash(name));
    }
  };
  struct Equal {
    bool operator()(std::string_view a, std::string_view b) const {
      return RegistryNamesEqual(a, b);
    }
  };

  void Reindex() {
    index_.clear();
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      index_.emplace(RegistryItemName(*it), it);
    }
  }

  Items items_;
  std::unordered_map<std::string_view, typename Items::iterator, Hash, Equal> index_;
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
