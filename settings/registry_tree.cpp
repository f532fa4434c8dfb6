#include "settings/registry_tree.h"

#include <algorithm>

#include "settings/registry_path.h"

namespace vantora {

RegistryTreeKey* RegistryTreeKey::FindChild(std::string_view child_name) {
  for (auto& child : children) {
    if (RegistryNamesEqual(child.name, child_name)) return &child;
  }
  return nullptr;
}

const RegistryTreeKey* RegistryTreeKey::FindChild(std::string_view child_name) const {
  return const_cast<RegistryTreeKey*>(this)->FindChild(child_name);
}

RegistryTreeKey& RegistryTreeKey::Child(std::string_view child_name) {
  if (RegistryTreeKey* child = FindChild(child_name)) return *child;
  children.push_back(RegistryTreeKey{std::string(child_name), {}, {}});
  return children.back();
}

bool RegistryTreeKey::RemoveChild(std::string_view child_name) {
  const auto it = std::find_if(children.begin(), children.end(), [&](const RegistryTreeKey& c) {
    return RegistryNamesEqual(c.name, child_name);
  });
  if (it == children.end()) return false;
  children.erase(it);
  return true;
}

RegistryTreeKey* RegistryTreeKey::Find(const std::vector<std::string>& path) {
  RegistryTreeKey* key = this;
  for (const auto& name : path) {
    key = key->FindChild(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

RegistryTreeKey& RegistryTreeKey::Make(const std::vector<std::string>& path) {
  RegistryTreeKey* key = this;
  for (const auto& name : path) key = &key->Child(name);
  return *key;
}

const RegistryValue* RegistryTreeKey::FindValue(std::string_view value_name) const {
  for (const auto& v : values) {
    if (RegistryNamesEqual(v.name, value_name)) return &v.value;
  }
  return nullptr;
}

void RegistryTreeKey::SetValue(std::string_view value_name, const RegistryValue& value) {
  for (auto& v : values) {
    if (RegistryNamesEqual(v.name, value_name)) {
      v.value = value;
      return;
    }
  }
  values.push_back(RegistryTreeValue{std::string(value_name), value});
}

bool RegistryTreeKey::RemoveValue(std::string_view value_name) {
  const auto it = std::find_if(values.begin(), values.end(), [&](const RegistryTreeValue& v) {
    return RegistryNamesEqual(v.name, value_name);
  });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

bool RegistryTreeKey::operator==(const RegistryTreeKey& other) const {
  if (name != other.name || values.size() != other.values.size() ||
      children.size() != other.children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].name != other.values[i].name || !(values[i].value == other.values[i].value)) {
      return false;
    }
  }
  return std::equal(children.begin(), children.end(), other.children.begin());
}

}  // namespace vantora
