// Writes ProgramPath() of itself, as the system's own characters, into the file named
// by its first argument. With "--remove-self" it first deletes its own file, with
// "--replace-self OTHER" it first renames OTHER over it. With "--arguments" it writes
// instead each ProgramArguments() after that one, each ended by a zero character.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "text/program_path.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::error_code ec;
  if (argc >= 3 && std::strcmp(argv[2], "--remove-self") == 0) {
    std::filesystem::remove(argv[0], ec);
  }
  if (argc >= 4 && std::strcmp(argv[2], "--replace-self") == 0) {
    std::filesystem::rename(argv[3], argv[0], ec);
  }
  if (ec) return 3;
  std::filesystem::path::string_type name;
  if (argc >= 3 && std::strcmp(argv[2], "--arguments") == 0) {
    const auto args = vantora::ProgramArguments(argc, argv);
    for (std::size_t i = 2; i < args.size(); ++i) {
      name += args[i].native();
      name.push_back(0);
    }
  } else {
    name = vantora::ProgramPath().native();
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 4;
  std::fwrite(name.data(), sizeof(name[0]), name.size(), out);
  return std::fclose(out) == 0 ? 0 : 5;
}
