// Pictures written and read through the system's own image codecs (GDI+).
#pragma once

#include <optional>
#include <string>

#include "chart/gdi/gdi_surface.h"
#include "chart/picture_format.h"
#include "text/file_name.h"

namespace vantora {

// False when the file cannot be written.
bool SavePicture(const GdiPicture& picture, const FileName& file,
                 PictureFormat format = PictureFormat::Png);
// The bytes of such a file; nullopt when the picture cannot be encoded.
std::optional<std::string> EncodePicture(const GdiPicture& picture,
                                         PictureFormat format = PictureFormat::Png);
// Any picture GDI+ reads; nullopt when it cannot.
std::optional<GdiPicture> LoadPicture(const FileName& file);

}  // namespace vantora
