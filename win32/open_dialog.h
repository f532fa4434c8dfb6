// The open dialog over GetOpenFileNameW.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

// "description|pattern|description|pattern" as the dialog's list of pairs: each text
// ends in a zero and the list in a second one.
std::wstring FilterPairs(std::string_view filter_cp1250);

// The chosen file; nullopt when the user cancels. Whether the file exists is the
// caller's to check.
std::optional<std::filesystem::path> ChooseOpenFile(HWND owner, std::string_view filter_cp1250,
                                                    int filter_index);

}  // namespace vantora
