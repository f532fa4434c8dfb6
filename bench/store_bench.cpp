// The settings file store read and written at sizes from 1,000 to 100,000 keys and values,
// each against the file input and output that the call cannot avoid. The time per byte of
// the store is the figure to watch: it must stay flat as the store grows.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench/bench_support.h"
#include "settings/atomic_file.h"
#include "settings/file_registry_store.h"
#include "settings/regedit_format.h"
#include "settings/registry_settings.h"

namespace vantora::bench {
namespace {

enum Shape { kSiblingKeys, kValuesInOneKey, kNestedKeys };

// A store of `n` values: one in each of n sibling keys, all n in one key, or one in each
// key of a tree that branches tenfold down to the depth n needs, in the order of the tree
// as the store writes it.
std::string MakeStore(int n, Shape shape) {
  std::string text = "REGEDIT4\n\n";
  const std::string base = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA";
  if (shape == kValuesInOneKey) text += base + "]\n";
  for (int i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    if (shape == kSiblingKeys) text += base + "\\Key" + number + "]\n";
    if (shape == kNestedKeys) {
      std::string path = base;
      for (const char digit : number.substr(0, number.size() - 1)) {
        path += "\\Level";
        path += digit;
      }
      text += path + "\\Leaf" + number + "]\n";
    }
    text += "\"Setting" + number + "\"=\"value " + number + "\"\n";
    if (shape != kValuesInOneKey) text += "\n";
  }
  if (shape == kValuesInOneKey) text += "\n";
  // As the store itself writes it: the keys in the order of the tree.
  return FormatRegedit4(*ParseRegedit4(text, "HKEY_LOCAL_MACHINE"));
}

std::string ReadBytes(const char* name) {
  std::string text;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  char buf[8192];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(fd);
  return text;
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

// One read of a setting: the whole file read and parsed, against reading its bytes.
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
BENCHMARK(BM_StoreWrite)->Apply(StoreSizes);

}  // namespace
}  // namespace vantora::bench
