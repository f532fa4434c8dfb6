/*
 * Saves a picture as PNG or BMP, returns the bytes of such a file, or reads a picture file into
 * plain pixels, with GDI+ doing the coding. Each save and load runs in a GDI+ session of its own.
 * EncodePicture calls SavePicture on a temporary file and reads that back. A GDI+ failure comes
 * back as false or nullopt.
 */
#include "chart/gdi/gdi_picture_file.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace vantora {
namespace {

namespace gp = Gdiplus::DllExports;

class GdiplusSession {
 public:
  GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

class OwnedImage {
 public:
  OwnedImage() = default;
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ~OwnedImage() {
    if (bitmap_ != nullptr) gp::GdipDisposeImage(bitmap_);
  }
  Gdiplus::GpBitmap* get() const { return bitmap_; }
  // For GDI+ calls that store a new bitmap through the pointer. It does not dispose of a bitmap
  // already held, so use it once per object.
  Gdiplus::GpBitmap** put() { return &bitmap_; }

 private:
  Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// The encoder GDI+ has for a MIME type.
bool FindEncoder(std::wstring_view mime_type, CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  if (gp::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The size in bytes covers the strings the entries point to as well as the entries, so it must
  // not be replaced by count times the struct size.
  std::vector<unsigned char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (gp::GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType != nullptr && mime_type == encoders[i].MimeType) {
      // Copied out because the encoder list goes with the buffer on return.
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SavePicture(const GdiPicture& picture, const FileName& file, PictureFormat format) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  const GdiplusSession session;
  CLSID encoder;
  if (!session.ok() ||
      !FindEncoder(format == PictureFormat::Png ? L"image/png" : L"image/bmp", encoder)) {
    return false;
  }
  // GDI+ takes the rows as they are, without copying them.
  std::vector<std::uint32_t> pixels = picture.pixels;
  // Declared after the session and the pixels, so it is destroyed before both: the bitmap uses
  // that buffer in place, and GDI+ wants its images gone before shutdown.
  OwnedImage bitmap;
  // The stride is in bytes, four to a pixel: a picture 3 pixels wide has rows of 12. Being
  // positive, it makes the first row the top one.
  if (gp::GdipCreateBitmapFromScan0(picture.width, picture.height, picture.width * 4,
                                    PixelFormat32bppRGB, reinterpret_cast<BYTE*>(pixels.data()),
                                    bitmap.put()) != Gdiplus::Ok) {
    return false;
  }
  return gp::GdipSaveImageToFile(bitmap.get(), file.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

std::optional<std::string> EncodePicture(const GdiPicture& picture, PictureFormat format) {
  // GDI+ encodes into a file: a temporary one, read back.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  // With 0 as its number, GetTempFileNameW also creates the file, empty. From here on every path
  // has to reach DeleteFileW, whether or not the save works.
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vnt", 0, name) == 0)
    return std::nullopt;
  std::optional<std::string> bytes;
  if (SavePicture(picture, name, format)) {
    // C stdio, not a file stream: that would bring the library's streams and
    // locales into the program.
    if (std::FILE* in = _wfopen(name, L"rb")) {
      std::string read;
      char block[16384];
      std::size_t n;
      while ((n = std::fread(block, 1, sizeof block, in)) > 0) read.append(block, n);
      // fread returns 0 both at the end and on an error; without this check a picture cut short
      // would be returned as whole.
      if (!std::ferror(in)) bytes = std::move(read);
      std::fclose(in);
    }
  }
  DeleteFileW(name);
  return bytes;
}

std::optional<GdiPicture> LoadPicture(const FileName& file) {
  const GdiplusSession session;
  if (!session.ok()) return std::nullopt;
  OwnedImage bitmap;
  if (gp::GdipCreateBitmapFromFile(file.c_str(), bitmap.put()) != Gdiplus::Ok) return std::nullopt;
  UINT width = 0;
  UINT height = 0;
  gp::GdipGetImageWidth(bitmap.get(), &width);
  gp::GdipGetImageHeight(bitmap.get(), &height);
  GdiPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  const Gdiplus::GpRect all(0, 0, picture.width, picture.height);
  Gdiplus::BitmapData data{};
  if (gp::GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB,
                             &data) != Gdiplus::Ok) {
    return std::nullopt;
  }
  for (UINT y = 0; y < height; ++y) {
    // The stride may be negative, for rows stored bottom-up. The cast keeps the product signed:
    // row 2 at stride -12 lies at -24, where unsigned 32-bit arithmetic would give 4294967272.
    const auto* row = static_cast<const unsigned char*>(data.Scan0) +
                      static_cast<std::ptrdiff_t>(y) * data.Stride;
    std::memcpy(&picture.pixels[y * width], row, width * 4);
  }
  gp::GdipBitmapUnlockBits(bitmap.get(), &data);
  // Clears the unused top byte, so 0xFF102030 becomes 0x00102030. GdiSurface::Picture() does the
  // same, and operator== then compares colours alone.
  for (auto& p : picture.pixels) p &= 0xFFFFFF;
  return picture;
}

}  // namespace vantora
