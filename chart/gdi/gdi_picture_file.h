// Pictures written and read through the system's own image codecs (GDI+).
#pragma once

#include <filesystem>
#include <optional>

#include "chart/gdi/gdi_surface.h"

namespace vantora {

enum class PictureFormat { Png, Bmp };

// False when the file cannot be written.
bool SavePicture(const GdiPicture& picture, const std::filesystem::path& file,
                 PictureFormat format = PictureFormat::Png);
// Any picture GDI+ reads; nullopt when it cannot.
std::optional<GdiPicture> LoadPicture(const std::filesystem::path& file);

}  // namespace vantora
