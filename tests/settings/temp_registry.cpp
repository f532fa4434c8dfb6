/*
 * Gives a test a registry that starts out empty, and a sink that keeps the messages shown. The
 * TempRegistry constructor directs the program to a fresh place, through an installed store on
 * Windows and through environment variables elsewhere. Put, Get, KeyExists and Dump then open
 * their keys through Store(), and the destructor undoes the redirection before it deletes the
 * data. Store, variables and sink are shared by the whole process, so a test should hold one
 * TempRegistry and one RecordingSink at a time.
 */
#include "temp_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include "settings/win32_registry_store.h"
#else
#include <unistd.h>

#include "settings/file_registry_store.h"
#endif

namespace vantora {

// GoogleTest finds this function through the namespace of its argument, so it stands beside
// RegistryValue and not in test.
void PrintTo(const RegistryValue& value, std::ostream* os) {
  *os << "{type " << value.type << ", \"";
  for (const char c : value.data) {
    // Zero bytes are spelled out so that a missing or doubled terminator shows: SzValue("1")
    // prints its data as 1\0.
    if (c == '\0') {
      *os << "\\0";
    } else {
      *os << c;
    }
  }
  *os << "\"}";
}

}  // namespace vantora

namespace vantora::test {

void PrintTo(const RecordedMessage& m, std::ostream* os) {
  *os << (m.plain ? "plain " : "") << "\"" << m.text << "\" caption \"" << m.caption
      << "\" buttons " << static_cast<int>(m.buttons) << " icon " << static_cast<int>(m.icon);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The old text is copied before the variable changes, as the pointer from getenv may not outlast
  // that. old_ stays empty for a variable that was not set, which tells the destructor to unset
  // it.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
#ifdef _WIN32
  // _putenv_s removes a variable when given an empty string, so an empty value and nullopt do the
  // same on Windows.
  _putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
#endif
}

ScopedEnv::~ScopedEnv() {
#ifdef _WIN32
  _putenv_s(name_.c_str(), old_ ? old_->c_str() : "");
#else
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
#endif
}

#ifdef _WIN32

TempRegistry::TempRegistry() {
  // The process id keeps test programs running side by side apart, and the counter keeps apart the
  // registries of one process: 1234_1, then 1234_2.
  static int counter = 0;
  redirect_ = "Software\\VantoraTests\\" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(++counter);
  store_ = std::make_unique<Win32RegistryStore>(redirect_);
  SetRegistryStore(store_.get());
}

TempRegistry::~TempRegistry() {
  // The installed pointer is cleared first, because store_ is destroyed after this body and the
  // pointer must not outlive it.
  SetRegistryStore(nullptr);
  RegDeleteTreeA(HKEY_CURRENT_USER, redirect_.c_str());
  // The shared parent stays: deleting it while it is empty races with a test
  // in another process that has just opened it to create its own keys, whose
  // keys then hang under a deleted key and cannot be found again.
}

RegistryStore& TempRegistry::Store() {
  return *store_;
}

#else

TempRegistry::TempRegistry() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp needs the six X at the end and writes the real name over them, so the pattern is a
  // string that can be changed. An empty TMPDIR counts as unset.
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vantora-settings-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  // Must follow mkdtemp, which has only now filled in the name, and precede the lines below, which
  // build their paths from folder_.
  folder_ = pattern;
  env_.push_back(std::make_unique<ScopedEnv>("VANTORA_REGISTRY_DIR", RegistryFolder().string()));
  env_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", (folder_ / "data").string()));
  env_.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (folder_ / "config").string()));
}

TempRegistry::~TempRegistry() {
  env_.clear();
  // With an error code these calls report a failure, such as a registry folder that was never
  // made, without a filesystem exception, which would end the program if it left a destructor.
  std::error_code ec;
  // Folders made read-only by a test must be writable again to be removed.
  std::filesystem::permissions(RegistryFolder(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(folder_, ec);
}

RegistryStore& TempRegistry::Store() {
  return CurrentRegistryStore();
}

std::filesystem::path TempRegistry::RootFile(RegistryRoot root) const {
  return RegistryFolder() / (std::string(RegistryRootName(root)) + ".reg");
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#endif

void TempRegistry::Put(RegistryRoot root, std::string_view path, std::string_view name,
                       const RegistryValue& value) {
  // A failed ASSERT returns from Put alone, and the calling test runs on.
  const auto key = Store().OpenKey(root, path, true);
  ASSERT_TRUE(key) << path;
  ASSERT_TRUE(key->WriteValue(name, value)) << path << " " << name;
}

void TempRegistry::PutString(RegistryRoot root, std::string_view path, std::string_view name,
                             std::string_view text) {
  Put(root, path, name, SzValue(text));
}

std::optional<RegistryValue> TempRegistry::Get(RegistryRoot root, std::string_view path,
                                               std::string_view name) {
  // Opened without creating, so that a look-up leaves no key behind.
  const auto key = Store().OpenKey(root, path, false);
  RegistryValue value;
  if (!key || key->ReadValue(name, value) != ReadStatus::Ok) return std::nullopt;
  return value;
}

bool TempRegistry::KeyExists(RegistryRoot root, std::string_view path) {
  return Store().OpenKey(root, path, false) != nullptr;
}

RegistryDump TempRegistry::Dump(RegistryRoot root) {
  RegistryDump dump;
  // Paths still to visit, beginning with the root as the empty string. The order of the visits
  // does not matter, since the map sorts by path.
  std::vector<std::string> pending = {""};
  while (!pending.empty()) {
    const std::string path = pending.back();
    pending.pop_back();
    const auto key = Store().OpenKey(root, path, false);
    if (!key) {
      ADD_FAILURE() << "cannot open " << path;
      continue;
    }
    // Makes the entry before any value is read, so a key without values still appears in the dump.
    auto& values = dump[path];
    std::vector<std::string> names;
    EXPECT_TRUE(key->ValueNames(names));
    for (const auto& name : names) {
      RegistryValue value;
      EXPECT_EQ(key->ReadValue(name, value), ReadStatus::Ok);
      values[name] = value;
    }
    EXPECT_TRUE(key->SubKeyNames(names));
    // Directly below the root the name is the whole path; deeper down a backslash joins them, as
    // in Software\Other.
    for (const auto& name : names) pending.push_back(path.empty() ? name : path + "\\" + name);
  }
  return dump;
}

RegistryValue SzValue(std::string_view text) {
  std::string data(text);
  data += '\0';
  return RegistryValue{kRegSz, data};
}

RegistryValue DwordValue(std::uint32_t n) {
  std::string data(4, '\0');
  // Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return RegistryValue{kRegDword, data};
}

RecordingSink::RecordingSink(Answer answer) : answer_(answer) {
  SetMessageSink(this);
}

RecordingSink::~RecordingSink() {
  SetMessageSink(nullptr);
}

Answer RecordingSink::Show(std::string_view text, std::string_view caption, Buttons buttons,
                           Icon icon) {
  messages.push_back(
      RecordedMessage{std::string(text), std::string(caption), buttons, icon, false});
  return answer_;
}

// The plain flag tells this apart from a Show with an empty caption, an Ok button and no icon,
// which would otherwise compare equal.
void RecordingSink::ShowPlain(std::string_view text) {
  messages.push_back(RecordedMessage{std::string(text), {}, Buttons::Ok, Icon::None, true});
}

}  // namespace vantora::test
