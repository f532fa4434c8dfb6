// settings/: the registry, standard library only (the Win32 store uses the
// Win32 API): the named settings here, the ".mra" offer (association.h), and
// one store interface (registry_store.h) with the Win32 registry and the
// REGEDIT4 file store as its backends.
//
// Named settings as string values under HKEY_LOCAL_MACHINE: the program's own key
// "\SOFTWARE\KELMAR\VANTORA" and the key "\SOFTWARE\ORVEX" shared by the maker's programs.
//
// Every function opens its key with full access (for reads too), does one read or one
// write, and closes it again. A read that cannot be done, an absent value and an empty
// text all give the caller's default; a write that cannot be done does nothing. Nothing is
// reported, except where a function says so. Texts are Windows-1250 bytes; an empty value
// name is the key's default value.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantora {

inline constexpr std::string_view kProgramKeyPath = "\\SOFTWARE\\KELMAR\\VANTORA";
inline constexpr std::string_view kSharedKeyPath = "\\SOFTWARE\\ORVEX";

// A stored text that ReadProgramInt cannot take as a 32-bit integer.
class SettingsConversionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

std::string ReadProgramString(std::string_view name, std::string_view default_text);
void WriteProgramString(std::string_view name, std::string_view text);
// Throws SettingsConversionError when the stored text is not a decimal 32-bit integer
// (an optional sign and digits, nothing else).
std::int32_t ReadProgramInt(std::string_view name, std::int32_t default_value);
void WriteProgramInt(std::string_view name, std::int32_t value);
// Only the exact texts "True" and "False" are booleans; any other text gives the default.
bool ReadProgramBool(std::string_view name, bool default_value);
void WriteProgramBool(std::string_view name, bool value);
// Deletes the program key with its values and sub-keys; true exactly when the program key
// itself was deleted (false when it did not exist, or something in it could not go).
bool DeleteProgramKey();

std::string ReadSharedString(std::string_view name, std::string_view default_text);
void WriteSharedString(std::string_view name, std::string_view text);
bool ReadSharedBool(std::string_view name, bool default_value);
void WriteSharedBool(std::string_view name, bool value);
// The key is the shared key's path with sub_key appended as it is, so sub_key begins
// with a backslash.
std::string ReadSharedSubString(std::string_view sub_key, std::string_view name,
                                std::string_view default_text);

// Any key under HKEY_LOCAL_MACHINE, with or without a leading backslash. When the key
// cannot be opened it shows "Can't open registry key: \"<path>\"" (caption "ORVEX Info",
// information icon); when the value exists but cannot be read, the plain dialog
// "Missing registry data : \"<name>\"". Then the default.
std::string ReadKeyString(std::string_view key_path, std::string_view name,
                          std::string_view default_text);

// Shows the system's text for the calling thread's last error, caption "ORVEX Info",
// information icon, OK button.
void ShowLastError();

// Formats printf-style and shows the whole text with the given caption and box type
// (kMb* flags); returns the button pressed.
int ShowFormattedMessage(unsigned type, std::string_view caption, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

}  // namespace vantora
