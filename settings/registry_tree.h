// A registry root held in memory: what the file store reads and writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/registry_store.h"

namespace vantora {

struct RegistryTreeValue {
  std::string name;
  RegistryValue value;
};

// One key with its values and sub-keys, in the order of their first creation. Names are
// found without regard to case and keep the case they were created with.
struct RegistryTreeKey {
  std::string name;
  std::vector<RegistryTreeValue> values;
  std::vector<RegistryTreeKey> children;

  RegistryTreeKey* FindChild(std::string_view child_name);
  const RegistryTreeKey* FindChild(std::string_view child_name) const;
  // The child of that name, made when missing.
  RegistryTreeKey& Child(std::string_view child_name);
  bool RemoveChild(std::string_view child_name);

  // The key at the end of a path of names, or null.
  RegistryTreeKey* Find(const std::vector<std::string>& path);
  // The key at the end of a path of names, made with the keys above it when missing.
  RegistryTreeKey& Make(const std::vector<std::string>& path);

  const RegistryValue* FindValue(std::string_view value_name) const;
  void SetValue(std::string_view value_name, const RegistryValue& value);
  bool RemoveValue(std::string_view value_name);

  bool operator==(const RegistryTreeKey& other) const;
};

}  // namespace vantora
