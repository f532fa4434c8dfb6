// The batch report's floor: one process that opens and reads each file named
// on its command line, as the report must, and passes over its bytes once.
// Prints the sum of the bytes, so that neither the reads nor the pass can be
// left out.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::vector<unsigned char> buffer(65536);
  unsigned long long sum = 0;
  for (int i = 1; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (f == nullptr) continue;
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    for (std::size_t k = 0; k < n; ++k) sum += buffer[k];
  }
  std::printf("%llu\n", sum);
  return 0;
}
