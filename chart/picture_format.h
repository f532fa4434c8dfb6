// The file formats a chart picture is saved in.
#pragma once

namespace vantora {

enum class PictureFormat { Png, Bmp };

}  // namespace vantora
