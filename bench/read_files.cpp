// The batch report's floor: one process that opens and reads each file named
// on its command line, as the report must, and does nothing else with it.
// Prints the number of bytes read, so that the reads cannot be left out.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::vector<unsigned char> buffer(65536);
  unsigned long long total = 0;
  for (int i = 1; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (f == nullptr) continue;
    total += std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
  }
  std::printf("%llu\n", total);
  return 0;
}
