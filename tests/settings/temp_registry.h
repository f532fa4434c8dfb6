// A registry of the test's own: a temporary folder for the file store (also the XDG
// folders), or keys under HKEY_CURRENT_USER on Windows; and a sink that records messages.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/message_sink.h"
#include "settings/registry_store.h"

namespace vantora {
// Failure messages show a value's type and bytes.
void PrintTo(const RegistryValue& value, std::ostream* os);
}  // namespace vantora

namespace vantora::test {

// Sets an environment variable for its lifetime; nullopt unsets it.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Every value of a root: key path (without the root, "" for the root) -> name -> value.
using RegistryDump = std::map<std::string, std::map<std::string, RegistryValue>>;

class TempRegistry {
 public:
  TempRegistry();
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;
  ~TempRegistry();

  RegistryStore& Store();
  // Creates the key when missing and writes the value.
  void Put(RegistryRoot root, std::string_view path, std::string_view name,
           const RegistryValue& value);
  void PutString(RegistryRoot root, std::string_view path, std::string_view name,
                 std::string_view text);
  // The value, or nullopt when its key or the value is absent or unreadable.
  std::optional<RegistryValue> Get(RegistryRoot root, std::string_view path, std::string_view name);
  bool KeyExists(RegistryRoot root, std::string_view path);
  RegistryDump Dump(RegistryRoot root);

#ifndef _WIN32
  // The temporary folder; the store lives in Folder()/"registry".
  const std::filesystem::path& Folder() const {
    return folder_;
  }
  std::filesystem::path RegistryFolder() const {
    return folder_ / "registry";
  }
  std::filesystem::path RootFile(RegistryRoot root) const;
#endif

 private:
#ifdef _WIN32
  std::string redirect_;
  std::unique_ptr<RegistryStore> store_;
#else
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
#endif
};

// A REG_SZ value as the registry holds it, with its terminating zero.
RegistryValue SzValue(std::string_view text);
RegistryValue DwordValue(std::uint32_t n);

struct RecordedMessage {
  std::string text;
  std::string caption;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  bool plain = false;  // the plain dialog (no caption)

  bool operator==(const RecordedMessage&) const = default;
};
void PrintTo(const RecordedMessage& message, std::ostream* os);

// Records every message and answers with a fixed button; installed for its lifetime.
class RecordingSink : public MessageSink {
 public:
  explicit RecordingSink(Answer answer = Answer::Ok);
  ~RecordingSink() override;

  Answer Show(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override;
  void ShowPlain(std::string_view text) override;

  std::vector<RecordedMessage> messages;

 private:
  Answer answer_;
};

#ifndef _WIN32
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
#endif

}  // namespace vantora::test
