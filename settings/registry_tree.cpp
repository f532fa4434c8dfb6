/*
 * Keeps a registry key with its values and sub-keys as a tree in memory, found by name without
 * regard to case and kept in order of creation. Items sit in list nodes that do not move, so a
 * pointer to one holds while the item stays in its list. Whole-tree walks use work lists instead
 * of recursion, and a new one should do the same, as nesting may be deep.
 */
#include "settings/registry_tree.h"

#include <utility>

namespace vantora {

RegistryTreeKey::RegistryTreeKey(std::string name) : name_(std::move(name)) {}

RegistryTreeKey::RegistryTreeKey(const RegistryTreeKey& other)
    : name_(other.name_), values_(other.values_) {
  // Each key copies its own values; the sub-keys are copied from a list of work.
  std::vector<std::pair<const RegistryTreeKey*, RegistryTreeKey*>> work{{&other, this}};
  while (!work.empty()) {
    const auto [from, to] = work.back();
    work.pop_back();
    for (const RegistryTreeKey& child : from->children()) {
      RegistryTreeKey copy(child.name_);
      copy.values_ = child.values_;
      // The copy is appended without sub-keys and gets them when its own pair is taken from the
      // list. Its address can be kept because appending siblings does not move it.
      work.emplace_back(&child, &to->children_.Append(std::move(copy)));
    }
  }
}

RegistryTreeKey& RegistryTreeKey::operator=(const RegistryTreeKey& other) {
  // The copy is complete before this key changes, so an exception while copying leaves it as it
  // was, and a key can be assigned from one of its own descendants.
  if (this != &other) *this = RegistryTreeKey(other);
  return *this;
}

RegistryTreeKey& RegistryTreeKey::operator=(RegistryTreeKey&& other) noexcept {
  if (this == &other) return *this;
  // The old sub-keys go with a destructor of their own, which flattens them.
  RegistryTreeKey old(std::move(*this));
  // If other lies below this key, it now belongs to old's tree and lives until the function
  // returns, so its members can still be moved out.
  name_ = std::move(other.name_);
  values_ = std::move(other.values_);
  children_ = std::move(other.children_);
  return *this;
}

RegistryTreeKey::~RegistryTreeKey() {
  // Each key below hands its sub-keys to one flat list before it is destroyed, so no
  // destructor finds sub-keys of its own; every key is visited once.
  auto doomed = children_.TakeAll();
  while (!doomed.empty()) {
    RegistryTreeKey& first = doomed.front();
    if (!first.children_.empty()) {
      auto below = first.children_.TakeAll();
      // Splicing relinks the nodes without copying a key. Where A holds B and B holds C, the list
      // is A, then B, then C, each without sub-keys when popped.
      doomed.splice(doomed.end(), below);
    }
    doomed.pop_front();
  }
}

RegistryTreeKey* RegistryTreeKey::FindChild(std::string_view child_name) {
  return children_.Find(child_name);
}

const RegistryTreeKey* RegistryTreeKey::FindChild(std::string_view child_name) const {
  return children_.Find(child_name);
}

RegistryTreeKey& RegistryTreeKey::Child(std::string_view child_name) {
  // The lambda runs only when no child matches: asking for "foo" where "Foo" exists returns "Foo",
  // its spelling unchanged.
  return children_.FindOrAppend(child_name,
                                [&] { return RegistryTreeKey(std::string(child_name)); });
}

bool RegistryTreeKey::RemoveChild(std::string_view child_name) {
  return children_.Remove(child_name);
}

RegistryTreeKey* RegistryTreeKey::Find(const std::vector<std::string>& path) {
  // An empty path gives this key itself, here and in Make.
  RegistryTreeKey* key = this;
  for (const auto& name : path) {
    key = key->FindChild(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

const RegistryTreeKey* RegistryTreeKey::Find(const std::vector<std::string>& path) const {
  return const_cast<RegistryTreeKey*>(this)->Find(path);
}

RegistryTreeKey& RegistryTreeKey::Make(const std::vector<std::string>& path) {
  RegistryTreeKey* key = this;
  for (const auto& name : path) key = &key->Child(name);
  return *key;
}

const RegistryValue* RegistryTreeKey::FindValue(std::string_view value_name) const {
  const RegistryTreeValue* v = values_.Find(value_name);
  return v == nullptr ? nullptr : &v->value;
}

void RegistryTreeKey::SetValue(std::string_view value_name, RegistryValue value) {
  // An existing value keeps its place and its first spelling; only type and data are replaced. A
  // new one is appended empty and filled by the same assignment.
  values_.FindOrAppend(value_name,
                       [&] {
                         return RegistryTreeValue{std::string(value_name), {}};
                       })
      .value = value;
}

bool RegistryTreeKey::RemoveValue(std::string_view value_name) {
  return values_.Remove(value_name);
}

bool RegistryTreeKey::operator==(const RegistryTreeKey& other) const {
  std::vector<std::pair<const RegistryTreeKey*, const RegistryTreeKey*>> work{{this, &other}};
  while (!work.empty()) {
    const auto [a, b] = work.back();
    work.pop_back();
    // Equal sizes are settled first, so the walks below can step b's iterators without testing for
    // the end. Names must match byte for byte: "Foo" and "foo" differ here, though a look-up
    // treats them as one.
    if (a->name_ != b->name_ || a->values_.size() != b->values_.size() ||
        a->children_.size() != b->children_.size()) {
      return false;
    }
    auto bv = b->values().begin();
    for (const RegistryTreeValue& av : a->values()) {
      if (av.name != bv->name || !(av.value == bv->value)) return false;
      ++bv;
    }
    auto bc = b->children().begin();
    for (const RegistryTreeKey& ac : a->children()) work.emplace_back(&ac, &*bc++);
  }
  return true;
}

}  // namespace vantora
