#include "chart/gdi/gdi_surface.h"

#include <cstdlib>
#include <utility>

namespace vantora {

GdiSurface::GdiSurface(ShowPicture show)
    : dc_(CreateCompatibleDC(nullptr)),
      font_(CreateChartFont()),
      show_(std::move(show)),
      canvas_(dc_, font_) {}

GdiSurface::~GdiSurface() {
  if (bitmap_ != nullptr) {
    SelectObject(dc_, first_bitmap_);
    DeleteObject(bitmap_);
  }
  if (last_ != nullptr) DeleteObject(last_);
  DeleteDC(dc_);
  DeleteObject(font_);
}

bool GdiSurface::ReloadLast() {
  return last_ != nullptr && CopyIn(last_);
}

bool GdiSurface::LoadBackgroundFile(const std::filesystem::path& file) {
  return Adopt(static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                                               LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

bool GdiSurface::LoadBackgroundResource(const wchar_t* name, HMODULE module) {
  if (module == nullptr) module = GetModuleHandleW(nullptr);
  return Adopt(
      static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

bool GdiSurface::Adopt(HBITMAP loaded) {
  if (loaded == nullptr) return false;
  if (!CopyIn(loaded)) {
    DeleteObject(loaded);
    return false;
  }
  if (last_ != nullptr) DeleteObject(last_);
  last_ = loaded;
  return true;
}

bool GdiSurface::CopyIn(HBITMAP loaded) {
  BITMAP info{};
  if (GetObjectW(loaded, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) {
    return false;
  }
  const int width = info.bmWidth;
  const int height = std::abs(info.bmHeight);
  // Top-down rows of 0x00RRGGBB, whatever the file's colour depth, so that every pen
  // colour is kept exactly and the pixels can be read back.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC source = CreateCompatibleDC(dc_);
  bool copied = false;
  if (picture != nullptr && source != nullptr) {
    const HGDIOBJ old_source = SelectObject(source, loaded);
    const HGDIOBJ old = SelectObject(dc_, picture);
    copied = BitBlt(dc_, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
    SelectObject(source, old_source);
    if (!copied) {
      SelectObject(dc_, old);
    } else if (bitmap_ == nullptr) {
      first_bitmap_ = old;  // the DC's own, put back before the DC goes
    }
  }
  if (source != nullptr) DeleteDC(source);
  if (!copied) {
    if (picture != nullptr) DeleteObject(picture);
    return false;
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = picture;
  bits_ = static_cast<const std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

GdiPicture GdiSurface::Picture() const {
  GdiFlush();
  GdiPicture picture;
  picture.width = width_;
  picture.height = height_;
  if (bits_ != nullptr) {
    picture.pixels.assign(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
    for (auto& p : picture.pixels) p &= 0xFFFFFF;
  }
  return picture;
}

}  // namespace vantora
