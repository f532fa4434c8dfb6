/*
 * Reads and writes named settings as registry strings under HKEY_LOCAL_MACHINE, and shows message
 * boxes. Reads go through ReadText, which sorts the outcome into three cases; its callers turn
 * these into a default, a parsed value or, in ReadKeyString, a message. Writes go through
 * WriteText, so numbers and booleans are stored as text too. The current store is asked anew at
 * each call, so a store set by SetRegistryStore takes effect at once.
 */
#include "settings/registry_settings.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "settings/message_sink.h"
#include "settings/registry_store.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

constexpr std::string_view kInfoCaption = "ORVEX Info";
constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";

// An absent value counts as Text with an empty text, so it needs no case of its own. Unreadable
// covers both a failed read and a value that is not a string.
enum class TextRead { Text, NoKey, Unreadable };

// Opens the key without creating it and reads the value as text, up to its first zero
// byte. An absent value is the empty text.
TextRead ReadText(std::string_view path, std::string_view name, std::string& text) {
  RegistryValue value;
  switch (CurrentRegistryStore().ReadKeyValue(RegistryRoot::LocalMachine, path, name, value)) {
    case KeyValueRead::NoKey:
      return TextRead::NoKey;
    case KeyValueRead::Absent:
      text.clear();
      return TextRead::Text;
    case KeyValueRead::Failed:
      return TextRead::Unreadable;
    case KeyValueRead::Ok:
      break;
  }
  // An expandable string is read as it is stored, its variables not replaced.
  if (value.type != kRegSz && value.type != kRegExpandSz) return TextRead::Unreadable;
  // Without a zero byte find gives npos and substr takes all the data. The bytes "ab", zero, "cd"
  // give "ab".
  text = value.data.substr(0, value.data.find('\0'));
  return TextRead::Text;
}

std::string ReadTextOr(std::string_view path, std::string_view name,
                       std::string_view default_text) {
  std::string text;
  // A stored empty text is treated like an absent value, so after writing "" the next read gives
  // the default.
  if (ReadText(path, name, text) != TextRead::Text || text.empty()) {
    return std::string(default_text);
  }
  return text;
}

bool ReadBoolOr(std::string_view path, std::string_view name, bool default_value) {
  std::string text;
  if (ReadText(path, name, text) != TextRead::Text) return default_value;
  // The bytes must match exactly: "true", "1" and the empty text of an absent value all fall
  // through to the default.
  if (text == kTrue) return true;
  if (text == kFalse) return false;
  return default_value;
}

void WriteText(std::string_view path, std::string_view name, std::string_view text) {
  // Asks for creation, so the first setting written also makes the key and those above it. The key
  // closes when the pointer goes out of scope.
  const auto key = CurrentRegistryStore().OpenKey(RegistryRoot::LocalMachine, path, true);
  if (key) key->WriteString(name, text);
}

std::string_view BoolText(bool value) {
  return value ? kTrue : kFalse;
}

std::int32_t ParseInt32(const std::string& text) {
  std::string_view digits = text;
  // from_chars accepts a minus but no plus, so one plus is taken off first: "+7" is read as "7".
  // "+-7" keeps its plus and is refused; without the test for '-' it would pass as -7.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first byte it cannot use, so the end is checked as well: "12x" yields
  // 12 but leaves the "x". A number out of range, such as 2147483648, sets ec.
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    throw SettingsConversionError("'" + text + "' is not a valid integer value");
  }
  return value;
}

// The kMb* flags in type are split by ButtonsOf and IconOf for the sink. With no sink set nothing
// is shown and the result is kIdNone.
int Show(std::string_view text, std::string_view caption, unsigned type) {
  MessageSink* sink = GetMessageSink();
  return sink != nullptr ? ButtonId(sink->Show(text, caption, ButtonsOf(type), IconOf(type)))
                         : kIdNone;
}

#ifndef _WIN32
// strerror_r is the GNU one (a text) or the POSIX one (a status), depending on the library.
[[maybe_unused]] const char* StrErrorText(const char* text, const char*) {
  // The return type of strerror_r picks the overload. The GNU text may lie outside the caller's
  // buffer, so only the returned pointer counts.
  return text;
}
[[maybe_unused]] const char* StrErrorText(int status, const char* buffer) {
  return status == 0 ? buffer : "";
}
#endif

// The system's message for an error code, in the user's language.
std::string SystemErrorText(unsigned long code) {
#ifdef _WIN32
  char* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through this argument, hence the cast of &buffer; the memory must go back through LocalFree.
  // Inserts such as %1 are left as they are, since no arguments are passed. On failure buffer
  // stays null and the text is empty.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  std::string text = buffer != nullptr ? std::string(buffer, length) : std::string();
  if (buffer != nullptr) LocalFree(buffer);
  return text;
#else
  char buffer[512] = "";
  const char* text =
      StrErrorText(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
  // The system's texts come in the locale's encoding, UTF-8 here; ours are Windows-1250.
  return Utf8ToCp1250(text != nullptr ? text : "");
#endif
}

}  // namespace

std::string ReadProgramString(std::string_view name, std::string_view default_text) {
  return ReadTextOr(kProgramKeyPath, name, default_text);
}

void WriteProgramString(std::string_view name, std::string_view text) {
  WriteText(kProgramKeyPath, name, text);
}

std::int32_t ReadProgramInt(std::string_view name, std::int32_t default_value) {
  std::string text;
  // The empty text is caught before parsing, because ParseInt32 throws on it. So an absent value
  // gives the default, while "abc" throws.
  if (ReadText(kProgramKeyPath, name, text) != TextRead::Text || text.empty()) {
    return default_value;
  }
  return ParseInt32(text);
}

void WriteProgramInt(std::string_view name, std::int32_t value) {
  WriteText(kProgramKeyPath, name, std::to_string(value));
}

bool ReadProgramBool(std::string_view name, bool default_value) {
  return ReadBoolOr(kProgramKeyPath, name, default_value);
}

void WriteProgramBool(std::string_view name, bool value) {
  WriteText(kProgramKeyPath, name, BoolText(value));
}

bool DeleteProgramKey() {
  return CurrentRegistryStore().DeleteKeyTree(RegistryRoot::LocalMachine, kProgramKeyPath);
}

std::string ReadSharedString(std::string_view name, std::string_view default_text) {
  return ReadTextOr(kSharedKeyPath, name, default_text);
}

void WriteSharedString(std::string_view name, std::string_view text) {
  WriteText(kSharedKeyPath, name, text);
}

bool ReadSharedBool(std::string_view name, bool default_value) {
  return ReadBoolOr(kSharedKeyPath, name, default_value);
}

void WriteSharedBool(std::string_view name, bool value) {
  WriteText(kSharedKeyPath, name, BoolText(value));
}

std::string ReadSharedSubString(std::string_view sub_key, std::string_view name,
                                std::string_view default_text) {
  std::string path(kSharedKeyPath);
  // No separator is added: "\X" leads to "\SOFTWARE\ORVEX\X", but "X" would name the sibling key
  // "ORVEXX".
  path += sub_key;
  return ReadTextOr(path, name, default_text);
}

std::string ReadKeyString(std::string_view key_path, std::string_view name,
                          std::string_view default_text) {
  std::string text;
  // Only a key that cannot be opened and a value that cannot be read as text are reported; an
  // absent or empty value gives the default silently.
  switch (ReadText(key_path, name, text)) {
    case TextRead::NoKey:
      Show("Can't open registry key: \"" + std::string(key_path) + "\"", kInfoCaption,
           kMbOk | kMbIconInformation);
      return std::string(default_text);
    case TextRead::Unreadable:
      if (MessageSink* sink = GetMessageSink()) {
        sink->ShowPlain("Missing registry data : \"" + std::string(name) + "\"");
      }
      return std::string(default_text);
    case TextRead::Text:
      break;
  }
  return text.empty() ? std::string(default_text) : text;
}

void ShowLastError() {
#ifdef _WIN32
  // The code is fetched before anything else, since later system calls may overwrite it.
  const unsigned long code = GetLastError();
#else
  const unsigned long code = static_cast<unsigned long>(errno);
#endif
  std::string text = SystemErrorText(code);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  Show(text, kInfoCaption, kMbOk | kMbIconInformation);
}

int ShowFormattedMessage(unsigned type, std::string_view caption, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // vsnprintf uses up the list it is given, and two passes are needed: one to measure, one to
  // write. The copy must be made before the first pass.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    // vsnprintf also writes a terminating zero, so the string is one byte longer for the call:
    // "abc" has length 3, is sized 4 and cut back to 3. An empty result or a formatting error
    // (negative length) still shows the box, with no text.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
  }
  va_end(again);
  return Show(text, caption, type);
}

}  // namespace vantora
