#include "settings/file_registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "settings/atomic_file.h"
#include "settings/regedit_format.h"
#include "settings/registry_path.h"
#include "settings/registry_tree.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

// Far beyond any settings file; a bigger one is not ours and is left alone.
constexpr std::size_t kMaxStoreSize = std::size_t{16} << 20;

// How long a write waits for the other writers' locks before it is given up.
constexpr std::chrono::seconds kLockWait{5};

struct RootFiles {
  std::string root_name;
  fs::path folder;
  fs::path store;
};

RootFiles FilesOf(const fs::path& folder, RegistryRoot root) {
  RootFiles f;
  f.root_name = std::string(RegistryRootName(root));
  f.folder = folder;
  f.store = folder / (f.root_name + ".reg");
  return f;
}

// The file that a store name stands for: the name itself, or the end of its chain of
// symbolic links (which need not exist yet). Nullopt for a chain that does not end.
std::optional<fs::path> ResolveLinks(fs::path name) {
  // The system's own bound on links followed in one lookup.
  constexpr int kMaxLinks = 40;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(name, ec))) return name;
    fs::path target = fs::read_symlink(name, ec);
    if (ec) return std::nullopt;
    name = target.is_absolute() ? std::move(target) : name.parent_path() / target;
  }
  return std::nullopt;
}

// What a write uses beside the file it replaces, whatever name led to that file: so all
// writers of one file share one lock, and a store that is a link keeps being one.
struct WriteFiles {
  fs::path target;
  fs::path lock;
  fs::path temp;
};

std::optional<WriteFiles> WriteFilesOf(const RootFiles& f) {
  auto target = ResolveLinks(f.store);
  if (!target) return std::nullopt;
  WriteFiles w;
  w.lock = *target;
  w.lock += ".lock";
  w.temp = *target;
  w.temp += ".tmp";
  w.target = std::move(*target);
  return w;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The system's permission and the owner's write bit: the latter makes a file read-only
// also for a user whom the system lets write anything.
bool MayWrite(const fs::path& path, const struct stat& st, int more_rights) {
  return (st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK | more_rights) == 0;
}

bool HasFullAccess(const RootFiles& f) {
  if (f.folder.empty()) return false;
  // The folder that a write replaces the file in: the store's own, or its link target's.
  const auto target = ResolveLinks(f.store);
  if (!target) return false;
  fs::path folder = target->parent_path();
  if (folder.empty()) folder = ".";
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode) || !MayWrite(folder, st, X_OK)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  if (::stat(f.store.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && MayWrite(f.store, st, R_OK);
}

enum class LoadState { Missing, Loaded, Unreadable };

// The bytes of a store, in a buffer that is not cleared before the read fills it.
struct StoreText {
  LoadState state = LoadState::Unreadable;
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;

  std::string_view text() const { return {bytes.get(), size}; }
};

// Reads the store's text (through its links). Only a regular file is read; opening one
// never waits, for a pipe put in its place. Loaded means a text to parse, which may still
// not parse.
StoreText LoadText(const fs::path& store) {
  StoreText loaded;
  Fd fd(::open(store.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) loaded.state = LoadState::Missing;
    return loaded;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return loaded;
  // Read straight into the buffer, sized by the file's own size (one byte more, so that
  // the end is seen in the first pass); it may still grow or shrink under the read.
  std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxStoreSize) + 1;
  loaded.bytes = std::make_unique_for_overwrite<char[]>(room);
  std::size_t& size = loaded.size;
  while (true) {
    if (size == room) {
      if (size > kMaxStoreSize) return loaded;
      room = std::min(2 * size, kMaxStoreSize + 1);
      auto more = std::make_unique_for_overwrite<char[]>(room);
      std::memcpy(more.get(), loaded.bytes.get(), size);
      loaded.bytes = std::move(more);
    }
    const ssize_t n = ::read(fd.get(), loaded.bytes.get() + size, room - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return loaded;
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  // An empty file (left by a tool or a full disk) holds nothing to keep: it
  // reads as a missing one, and the first write fills it.
  loaded.state = size == 0 ? LoadState::Missing : LoadState::Loaded;
  return loaded;
}

struct Loaded {
  LoadState state = LoadState::Unreadable;
  RegistryTreeKey tree;
  StoreText text;
};

// The store read and parsed whole, for a change to it.
Loaded Load(const fs::path& store, const std::string& root_name) {
  Loaded loaded;
  loaded.tree = RegistryTreeKey(root_name);
  loaded.text = LoadText(store);
  if (loaded.text.state != LoadState::Loaded) {
    loaded.state = loaded.text.state;
    return loaded;
  }
  auto tree = ParseRegedit4(loaded.text.text(), root_name);
  if (!tree) return loaded;
  loaded.tree = std::move(*tree);
  loaded.state = LoadState::Loaded;
  return loaded;
}

Loaded Load(const RootFiles& f) {
  return Load(f.store, f.root_name);
}

// One key (and one of its values) as the store holds it now, read without building the
// tree, with the text that the answer's bodies are views into.
struct KeyRead {
  StoreText text;
  Regedit4Lookup found;
};

// What every read of a setting does. Nullopt for a store that cannot be read.
std::optional<KeyRead> LookUp(const RootFiles& f, std::span<const std::string> path,
                              std::optional<std::string_view> value_name) {
  if (!HasFullAccess(f)) return std::nullopt;
  KeyRead read{LoadText(f.store), {}};
  switch (read.text.state) {
    case LoadState::Unreadable:
      return std::nullopt;
    case LoadState::Missing:
      read.found.key_exists = path.empty();  // an empty root
      return read;
    case LoadState::Loaded:
      break;
  }
  auto found = LookUpRegedit4(read.text.text(), f.root_name, path, value_name);
  if (!found) return std::nullopt;
  read.found = std::move(*found);
  return read;
}

// Puts the text in place of the file: the old one stays whole until the rename.
bool ReplaceStore(const WriteFiles& w, std::string_view text) {
  struct stat old {};
  std::optional<mode_t> mode;
  if (::stat(w.target.c_str(), &old) == 0) mode = old.st_mode & 07777;
  // A leftover temp of a writer that died is ours to replace: we hold the lock.
  return ReplaceFileAtomically(w.target, w.temp, text, mode);
}

// The lock file, opened for the lock alone: made when missing, and opened read-only when
// this user may not write it (flock takes a lock through any descriptor). Never through a
// link, and never a pipe or a device, whose opening could wait.
int OpenLock(const fs::path& lock) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(lock.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes the lock on fd. A writer that finds it taken waits in the system's own queue,
// woken the moment it is let go, so a writer that just let go and comes again does not take
// it first, as it would from waiters that look again now and then. One that keeps it
// (stopped or stuck) must not stop the window: after `limit` the wait is given up. The
// wait runs on a thread of its own through a descriptor of its own: a wait given up still
// ends when the lock comes, and then lets it go at once by closing the last descriptor.
bool LockWithin(int fd, std::chrono::milliseconds limit) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK && errno != EINTR) return false;
  struct Wait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool locked = false;
  };
  const auto wait = std::make_shared<Wait>();
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return false;
  try {
    std::thread([wait, own] {
      int rc;
      do {
        rc = ::flock(own, LOCK_EX);
      } while (rc != 0 && errno == EINTR);
      ::close(own);  // the lock stays with fd while fd is open
      const std::lock_guard guard(wait->mutex);
      wait->done = true;
      wait->locked = rc == 0;
      wait->ended.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    ::close(own);
    return false;
  }
  std::unique_lock guard(wait->mutex);
  wait->ended.wait_for(guard, limit, [&] { return wait->done; });
  return wait->done && wait->locked;
}

// One change to a root under the lock: read again, change, write back when it changed.
// change(tree) returns false to leave the store as it is and report failure.
template <class Change>
bool Mutate(const RootFiles& f, Change&& change) {
  if (f.folder.empty()) return false;
  std::error_code ec;
  fs::create_directories(f.folder, ec);
  if (ec || !HasFullAccess(f)) return false;
  const auto files = WriteFilesOf(f);
  if (!files) return false;
  Fd lock(OpenLock(files->lock));
  if (lock.get() < 0) return false;
  if (!LockWithin(lock.get(), kLockWait)) return false;
  Loaded loaded = Load(files->target, f.root_name);
  if (loaded.state == LoadState::Unreadable) return false;
  if (!change(loaded.tree)) return false;
  const std::string text = FormatRegedit4(loaded.tree);
  if (loaded.state == LoadState::Loaded && text == loaded.text.text()) return true;
  // A store too big to be read again is not written: the old one stays usable.
  if (text.size() > kMaxStoreSize) return false;
  return ReplaceStore(*files, text);
}

// A key opened for reading keeps the text it was opened with for its first call: a
// setting's read (the key opened, then its value read) passes over the file once. Every
// other call reads the file again.
class FileKey : public RegistryKey {
 public:
  FileKey(RootFiles files, std::vector<std::string> path, std::optional<KeyRead> opened)
      : files_(std::move(files)), path_(std::move(path)), opened_(std::move(opened)) {}

  ReadStatus ReadValue(std::string_view name, RegistryValue& value) override {
    std::optional<RegistryValue> found;
    if (const auto opened = TakeOpened()) {
      found = FindRegedit4Value(opened->found.bodies, name);
    } else {
      auto read = LookUp(files_, path_, name);
      if (!read || !read->found.key_exists) return ReadStatus::Failed;
      found = std::move(read->found.value);
    }
    if (!found) return ReadStatus::Absent;
    value = std::move(*found);
    return ReadStatus::Ok;
  }

  bool WriteValue(std::string_view name, const RegistryValue& value) override {
    TakeOpened();
    if (!IsRegedit4Name(name)) return false;
    return Mutate(files_, [&](RegistryTreeKey& root) {
      RegistryTreeKey* key = root.Find(path_);
      if (key == nullptr) return false;  // deleted since it was opened
      key->SetValue(name, value);
      return true;
    });
  }

  bool ValueNames(std::vector<std::string>& names) override {
    const RegistryTreeKey* key = nullptr;
    Loaded loaded;
    if (!LoadKey(loaded, key)) return false;
    names.clear();
    for (const auto& v : key->values()) names.push_back(v.name);
    return true;
  }

  bool SubKeyNames(std::vector<std::string>& names) override {
    const RegistryTreeKey* key = nullptr;
    Loaded loaded;
    if (!LoadKey(loaded, key)) return false;
    names.clear();
    for (const auto& child : key->children()) names.push_back(child.name());
    return true;
  }

 private:
  std::optional<KeyRead> TakeOpened() { return std::exchange(opened_, std::nullopt); }

  bool LoadKey(Loaded& loaded, const RegistryTreeKey*& key) {
    TakeOpened();
    if (!HasFullAccess(files_)) return false;
    loaded = Load(files_);
    if (loaded.state == LoadState::Unreadable) return false;
    key = loaded.tree.Find(path_);
    return key != nullptr;
  }

  RootFiles files_;
  std::vector<std::string> path_;
  std::optional<KeyRead> opened_;  // the opening's text, until the first call
};

std::optional<std::vector<std::string>> StorablePath(std::string_view path) {
  auto names = SplitKeyPath(path);
  if (!names) return std::nullopt;
  for (const auto& name : *names) {
    if (!IsRegedit4Name(name)) return std::nullopt;
  }
  return names;
}

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

}  // namespace

FileRegistryStore::FileRegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path FileRegistryStore::DefaultFolder() {
  if (const char* dir = std::getenv("VANTORA_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  // Relative values of the XDG variables are to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return fs::path(xdg) / "vantora" / "registry";
  }
  const fs::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".config" / "vantora" / "registry";
}

std::filesystem::path FileRegistryStore::Folder() const {
  return folder_.empty() ? DefaultFolder() : folder_;
}

std::filesystem::path FileRegistryStore::RootFile(RegistryRoot root) const {
  return FilesOf(Folder(), root).store;
}

std::unique_ptr<RegistryKey> FileRegistryStore::OpenKey(RegistryRoot root, std::string_view path,
                                                        bool create) {
  auto names = StorablePath(path);
  if (!names) return nullptr;
  RootFiles files = FilesOf(Folder(), root);
  std::optional<KeyRead> opened;
  if (create) {
    const bool made = Mutate(files, [&](RegistryTreeKey& tree) {
      tree.Make(*names);
      return true;
    });
    if (!made) return nullptr;
  } else {
    opened = LookUp(files, *names, std::nullopt);
    if (!opened || !opened->found.key_exists) return nullptr;
  }
  return std::make_unique<FileKey>(std::move(files), std::move(*names), std::move(opened));
}

KeyValueRead FileRegistryStore::ReadKeyValue(RegistryRoot root, std::string_view path,
                                             std::string_view name, RegistryValue& value) {
  // One pass over the text with the name known: opening the key first would pass over it
  // once for the key and again over the key's sections for the value.
  const auto names = StorablePath(path);
  if (!names) return KeyValueRead::NoKey;
  auto read = LookUp(FilesOf(Folder(), root), *names, name);
  if (!read || !read->found.key_exists) return KeyValueRead::NoKey;
  if (!read->found.value) return KeyValueRead::Absent;
  value = std::move(*read->found.value);
  return KeyValueRead::Ok;
}

bool FileRegistryStore::DeleteKeyTree(RegistryRoot root, std::string_view path) {
  auto names = StorablePath(path);
  if (!names || names->empty()) return false;  // a root cannot be deleted
  const RootFiles files = FilesOf(Folder(), root);
  std::error_code ec;
  if (!fs::exists(files.store, ec)) return false;  // an empty root: nothing to make
  return Mutate(files, [&](RegistryTreeKey& tree) {
    const std::string last = names->back();
    names->pop_back();
    RegistryTreeKey* parent = tree.Find(*names);
    return parent != nullptr && parent->RemoveChild(last);
  });
}

}  // namespace vantora
