// Writes the program icon's pictures as C++ tables of ARGB32 pixels, so that
// the window takes its icon without reading an image at start-up (reading one
// makes Qt load and ask every image format plugin first).
//
//   vantora_make_icon_pixels OUT.inc SIZE=PICTURE.png...
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vantora_make_icon_pixels OUT.inc SIZE=PICTURE.png...\n");
    return 2;
  }
  // The output grows in two strings: text takes the pixel arrays, table the list that refers to
  // them by name. The table is appended last, so that each array is declared before its use.
  std::string text =
      "// Made by vantora_make_icon_pixels from the icon's PNG pictures.\n"
      "struct IconPicture {\n  int size;\n  const unsigned int* argb;\n};\n";
  std::string table = "constexpr IconPicture kIconPictures[] = {\n";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto equals = arg.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "vantora_make_icon_pixels: %s is not SIZE=PICTURE\n", argv[i]);
      return 2;
    }
    // atoi gives 0 for text that is no number, and no loaded picture has a width of 0, so the
    // check below rejects it.
    const int size = std::atoi(arg.substr(0, equals).c_str());
    const QString file = QString::fromStdString(arg.substr(equals + 1));
    const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
    // An unreadable file stays a null image through the conversion and is caught here too.
    if (image.isNull() || image.width() != size || image.height() != size) {
      std::fprintf(stderr, "vantora_make_icon_pixels: %s is no %dx%d picture\n", qPrintable(file),
                   size, size);
      return 1;
    }
    // The size names the array, 32 giving kIcon32, so each size may be given only once.
    const std::string name = "kIcon" + std::to_string(size);
    text += "constexpr unsigned int " + name + "[] = {";
    for (int y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < size; ++x) {
        char word[24];
        // Starts a new line at every eighth pixel of the whole picture: with size 16, y = 1 and x
        // = 0 give 16 % 8 = 0, a line break, and x = 1 gives a space.
        std::snprintf(word, sizeof word, "%s0x%08x,", (y * size + x) % 8 ? " " : "\n    ",
                      static_cast<unsigned>(row[x]));
        text += word;
      }
    }
    text += "\n};\n";
    table += "    {" + std::to_string(size) + ", " + name + "},\n";
  }
  text += table + "};\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  // fclose is checked as well, because buffered bytes may fail to reach the disk only then.
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "vantora_make_icon_pixels: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
