// Ends through std::terminate in the way its first argument names, with its
// error output going to the file its second argument names.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

int main(int argc, char** argv) {
  if (argc < 3 || !std::freopen(argv[2], "wb", stderr)) return 2;
  if (std::strcmp(argv[1], "--standard") == 0) throw std::runtime_error("Győr -> Pápa");
  if (std::strcmp(argv[1], "--other") == 0) throw 42;
  std::terminate();
}
