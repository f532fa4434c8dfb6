// The settings file store read and written at sizes from 1,000 to 100,000 keys and values,
// each against the file input and output that the call cannot avoid. The time per byte of
// the store is the figure to watch: it must stay flat as the store grows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "settings/atomic_file.h"
#include "settings/file_registry_store.h"
#include "settings/regedit_format.h"
#include "settings/registry_settings.h"

namespace vantora::bench {
namespace {

enum Shape { kSiblingKeys, kValuesInOneKey, kNestedKeys };

// The key of the i-th value of a store of that shape, below HKEY_LOCAL_MACHINE.
std::string KeyOf(int i, Shape shape) {
  std::string path = "\\SOFTWARE\\KELMAR\\VANTORA";
  const std::string number = std::to_string(i);
  if (shape == kSiblingKeys) path += "\\Key" + number;
  if (shape == kNestedKeys) {
    for (const char digit : number.substr(0, number.size() - 1)) {
      path += "\\Level";
      path += digit;
    }
    path += "\\Leaf" + number;
  }
  return path;
}

// A store of `n` values "Setting<i>" = "value <i>": one in each of n sibling keys, all n
// in one key, or one in each key of a tree that branches tenfold down to the depth n
// needs, in the order of the tree as the store writes it.
std::string MakeStore(int n, Shape shape) {
  std::string text = "REGEDIT4\n\n";
  for (int i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    if (i == 0 || shape != kValuesInOneKey) text += "[HKEY_LOCAL_MACHINE" + KeyOf(i, shape) + "]\n";
    text += "\"Setting" + number + "\"=\"value " + number + "\"\n";
    if (shape != kValuesInOneKey) text += "\n";
  }
  if (shape == kValuesInOneKey) text += "\n";
  // As the store itself writes it: the keys in the order of the tree.
  return FormatRegedit4(*ParseRegedit4(text, "HKEY_LOCAL_MACHINE"));
}

// The cheapest way to have the file's bytes: its size from fstat, one buffer of that size
// that nothing clears, and reads into it up to the end.
std::size_t ReadBytes(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  ::fstat(fd, &st);
  const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  const auto bytes = std::make_unique_for_overwrite<char[]>(room);
  std::size_t size = 0;
  for (ssize_t n; (n = ::read(fd, bytes.get() + size, room - size)) > 0;) {
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(bytes.get());
  return size;
}

void Report(benchmark::State& state, double seconds, std::size_t bytes) {
  state.counters["store_kib"] = static_cast<double>(bytes) / 1024.0;
  state.counters["ns_per_byte"] = seconds * 1e9 / static_cast<double>(bytes);
}

struct StoreFixture {
  StoreFixture(int n, Shape shape) : store(folder.path()) {
    text = MakeStore(n, shape);
    ReplaceFileAtomically(folder.path() / "HKEY_LOCAL_MACHINE.reg",
                          folder.path() / "HKEY_LOCAL_MACHINE.reg.tmp", text);
    SetRegistryStore(&store);
  }
  ~StoreFixture() { SetRegistryStore(nullptr); }

  TempFolder folder;
  FileRegistryStore store;
  std::string text;
};

// One read of a setting whose key is not there (the first start's question whether the
// association was offered), against reading the file's bytes.
void BM_StoreRead(benchmark::State& state) {
  StoreFixture f(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
  if (ReadProgramString("Missing", "default") != "default") {
    state.SkipWithError("the store does not read");
    return;
  }
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(ReadBytes("HKEY_LOCAL_MACHINE.reg")); },
      [&] { benchmark::DoNotOptimize(ReadSharedString("Missing", "default")); });
  Report(state, seconds, f.text.size());
}

// One read of a setting that is there, the store's middle one, at its key's path: where one
// key holds all the values, the name is compared with each of them.
void BM_StoreReadPresent(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto shape = static_cast<Shape>(state.range(1));
  StoreFixture f(n, shape);
  const std::string key = KeyOf(n / 2, shape);
  const std::string name = "Setting" + std::to_string(n / 2);
  const std::string expected = "value " + std::to_string(n / 2);
  if (ReadKeyString(key, name, "default") != expected) {
    state.SkipWithError("the store does not read");
    return;
  }
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(ReadBytes("HKEY_LOCAL_MACHINE.reg")); },
      [&] { benchmark::DoNotOptimize(ReadKeyString(key, name, "default")); });
  Report(state, seconds, f.text.size());
}

// One write of a setting: locked, read, parsed, changed, formatted and put in place,
// against putting the same bytes in place (written, synced, renamed).
void BM_StoreWrite(benchmark::State& state) {
  StoreFixture f(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
  bool flag = false;
  const double seconds = TimeAgainstFloor(
      state,
      [&] {
        ReplaceFileAtomically(f.folder.path() / "floor.reg", f.folder.path() / "floor.reg.tmp",
                              f.text);
      },
      [&] {
        flag = !flag;  // a change each time, so that every write goes to the disk
        WriteSharedBool("MraFileAssociation", flag);
      });
  if (ReadSharedBool("MraFileAssociation", !flag) != flag) {
    state.SkipWithError("the store does not take the write");
  }
  Report(state, seconds, f.text.size());
}

// The sizes and shapes, each timed as the other benchmarks are.
void StoreSizes(benchmark::internal::Benchmark* b) {
  for (const int shape : {kSiblingKeys, kValuesInOneKey, kNestedKeys}) {
    for (const int n : {1000, 10000, 100000}) b->Args({n, shape});
  }
  b->ArgNames({"n", "shape"})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_StoreRead)->Apply(StoreSizes);
BENCHMARK(BM_StoreReadPresent)->Apply(StoreSizes);
BENCHMARK(BM_StoreWrite)->Apply(StoreSizes);

}  // namespace
}  // namespace vantora::bench
