/*
 * Offers, once, to tie .mra recordings to the program, and writes the association when the user
 * agrees. CreateTarsitas holds the order: a shared flag is checked and set, the question is put,
 * and the table of keys is then walked with a command built from the executable's full path.
 * Outside Windows the same keys go to the registry store, and the desktop's own association is
 * registered after them.
 */
#include "settings/association.h"

#include <array>
#include <memory>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>

#include "settings/desktop_association.h"
#endif

#include "settings/registry_settings.h"
#include "settings/registry_store.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace vantora {
namespace {

constexpr auto kQuestion =
    W("Kreálhatok fájl társítást az 'mra' kiterjesztésű menetregisztráló adatfájlhoz ?");
constexpr auto kCaption = W("Vantora Kérdés");

constexpr std::string_view kDescription = "Menet Regisztralo Adat fajl";
constexpr std::string_view kClassName = "mra_auto_file";

// None leaves the key without a write, while Empty writes an empty string as its unnamed value.
// Command has no constant text: it comes from the caller.
enum class KeyValue { None, Description, ClassName, Empty, Command };

struct AssociationKey {
  RegistryRoot root;
  std::string_view path;
  KeyValue value;
};

// The walk follows this order, so each parent key comes before the keys under it, first below
// LocalMachine and then below ClassesRoot.
constexpr std::array<AssociationKey, 10> kKeys = {{
    {RegistryRoot::LocalMachine, "\\SOFTWARE\\classes\\mra_auto_file", KeyValue::Description},
    {RegistryRoot::LocalMachine, "\\SOFTWARE\\classes\\.mra", KeyValue::ClassName},
    {RegistryRoot::LocalMachine, "\\SOFTWARE\\classes\\mra_auto_file\\shell", KeyValue::None},
    {RegistryRoot::LocalMachine, "\\SOFTWARE\\classes\\mra_auto_file\\shell\\open",
     KeyValue::Empty},
    {RegistryRoot::LocalMachine, "\\SOFTWARE\\classes\\mra_auto_file\\shell\\open\\command",
     KeyValue::Command},
    {RegistryRoot::ClassesRoot, "\\mra_auto_file", KeyValue::Description},
    {RegistryRoot::ClassesRoot, "\\.mra", KeyValue::ClassName},
    {RegistryRoot::ClassesRoot, "\\mra_auto_file\\shell", KeyValue::None},
    {RegistryRoot::ClassesRoot, "\\mra_auto_file\\shell\\open", KeyValue::Empty},
    {RegistryRoot::ClassesRoot, "\\mra_auto_file\\shell\\open\\command", KeyValue::Command},
}};

// Without a command the command keys are left out: a command that names no program would
// replace one that works.
void WriteAssociationKeys(const std::optional<std::string>& command) {
  RegistryStore& store = CurrentRegistryStore();
  for (const AssociationKey& entry : kKeys) {
    if (entry.value == KeyValue::Command && !command) continue;
    const auto key = store.OpenKey(entry.root, entry.path, true);
    // A key that does not open is passed over and the walk goes on; a failed write below ends it.
    if (!key) continue;
    std::optional<std::string_view> value;
    switch (entry.value) {
      case KeyValue::None:
        break;
      case KeyValue::Description:
        value = kDescription;
        break;
      case KeyValue::ClassName:
        value = kClassName;
        break;
      case KeyValue::Empty:
        value = std::string_view{};
        break;
      case KeyValue::Command:
        // The path as the system spells it, never through Windows-1250.
        if (!key->WritePathText("", *command)) return;
        break;
    }
    // Still unset for None, and for Command, which has written its own text above.
    if (value && !key->WriteString("", *value)) return;
  }
}

FileName FullPath(const FileName& executable) {
#ifdef _WIN32
  // What std::filesystem::absolute asks too, without linking the library's file
  // operations and streams into the program.
  std::wstring full(32768, L'\0');
  const DWORD n =
      GetFullPathNameW(executable.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // Zero means failure, and a count not below the buffer's size means the path did not fit; either
  // way the name stays as given.
  if (n == 0 || n >= full.size()) return executable;
  full.resize(n);
  return FileName(std::move(full));
#else
  std::error_code ec;
  auto full = std::filesystem::absolute(executable.native(), ec);
  return ec ? executable : FileName(full);
#endif
}

}  // namespace

std::string AssociationCommand(const FileName& executable) {
  if (executable.empty()) return {};
  // The quotes keep a path with spaces as one argument: C:\My Apps\v.exe gives "C:\My Apps\v.exe"
  // "%1", where the shell puts the opened file for %1.
  return "\"" + NameBytes(FullPath(executable)) + "\" \"%1\"";
}

void CreateTarsitas(const AskQuestion& ask, const FileName& executable) {
  if (ReadSharedBool(kMraFileAssociationFlag, false)) return;
  // Set before the question, so a refusal counts as an answer too and later calls return above.
  WriteSharedBool(kMraFileAssociationFlag, true);
  if (!ask || !ask(kQuestion.view(), kCaption.view())) return;
  // A program that cannot name itself writes no command at all.
  WriteAssociationKeys(executable.empty() ? std::nullopt
                                          : std::optional(AssociationCommand(executable)));
#ifndef _WIN32
  // The registry keys alone open nothing here; a failure above does not stop this.
  RegisterDesktopAssociation(
      std::filesystem::path((executable.empty() ? executable : FullPath(executable)).native()));
#endif
}

}  // namespace vantora
