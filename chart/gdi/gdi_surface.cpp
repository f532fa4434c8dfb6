/*
 * Holds the chart's picture in a DIB section selected into a memory DC, so the canvas draws on
 * pixels that can also be reached through a pointer. The loaders get a decoded bitmap from the
 * kept backgrounds and hand it to Put, which copies it over whatever was drawn. A failed load
 * leaves the picture and its drawing alone. GDI may batch its calls, so GdiFlush comes before the
 * pixels are touched directly.
 */
#include "chart/gdi/gdi_surface.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace vantora {

// canvas_ is declared last in the class, so dc_ and font_ are already set when its constructor
// selects the font.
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
  DeleteDC(dc_);
  DeleteObject(font_);
}

bool GdiSurface::ReloadLast() {
  return Put(kept_.Last());
}

bool GdiSurface::LoadBackgroundFile(const FileName& file) {
  if (file.empty()) return false;
  return Put(kept_.File(file));
}

bool GdiSurface::LoadBackgroundResource(const wchar_t* name, HMODULE module) {
  if (module == nullptr) module = GetModuleHandleW(nullptr);
  // Named by its module and its name, or by the number that IS_INTRESOURCE names it by.
  std::string id = std::to_string(reinterpret_cast<std::uintptr_t>(module)) + '/';
  // For a module at 4194304, number 5 gives "4194304/#5" and the name "Bm" gives
  // "4194304/66,109,". Names turn into digits and commas only, so the # keeps the two kinds apart.
  if (IS_INTRESOURCE(name)) {
    id += '#' + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  } else {
    for (const wchar_t* c = name; *c != 0; ++c) id += std::to_string(*c) + ',';
  }
  // The lambda runs only when this id is not the one kept and did not just fail. Resource memory
  // belongs to the module, so nothing is freed here.
  return Put(kept_.Resource(id, [&]() -> std::optional<Bitmap> {
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(2));  // RT_BITMAP
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return DecodeDib(
        std::span(static_cast<const unsigned char*>(bytes), SizeofResource(module, found)),
        ShownCrop());
  }));
}

bool GdiSurface::Put(const Bitmap* background) {
  if (background == nullptr) return false;
  GdiFlush();
  if (bitmap_ == nullptr || width_ != background->width || height_ != background->height) {
    // Top-down rows of 0x00RRGGBB, so that every pen colour is kept exactly and the
    // pixels can be read back.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = background->width;
    format.bmiHeader.biHeight = -background->height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture == nullptr || bits == nullptr) {
      if (picture != nullptr) DeleteObject(picture);
      return false;
    }
    const HGDIOBJ old = SelectObject(dc_, picture);
    if (bitmap_ == nullptr) {
      first_bitmap_ = old;  // the DC's own, put back before the DC goes
    } else {
      // The new section was selected first because a bitmap must not be deleted while a DC holds
      // it.
      DeleteObject(bitmap_);
    }
    bitmap_ = picture;
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = background->width;
    height_ = background->height;
  }
  // Rows of 32-bit pixels have no padding, so one copy does for all: 3 by 2 pixels are 24 bytes.
  std::memcpy(bits_, background->pixels.data(), background->pixels.size() * sizeof(std::uint32_t));
  return true;
}

GdiPicture GdiSurface::Picture() const {
  GdiFlush();
  GdiPicture picture;
  picture.width = width_;
  picture.height = height_;
  // Without a background the result is 0 by 0 with no pixels, which SavePicture turns down.
  if (bits_ != nullptr) {
    picture.pixels.assign(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
    for (auto& p : picture.pixels) p &= 0xFFFFFF;
  }
  return picture;
}

}  // namespace vantora
