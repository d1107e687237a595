// The saved store: the input is the whole store.db. Opening it for the game (which may move it
// aside) and for --print-store (which only reads) must end in values or a logged problem.
// (Saving is the tests' business: a flush of fuzzed state is the same code as any other.)
#include <sanitizer/asan_interface.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One directory for every run: the input replaces store.db, and whatever the last run left beside
// it (journals, moved-aside copies) goes, so each run sees the input alone.
const std::filesystem::path& storeDir() {
  static const std::filesystem::path dir = [] {
    auto d = rm::fuzz::scratch() / "store";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void clearBesideStore(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().filename() != "store.db") std::filesystem::remove_all(entry.path(), ec);
}

// SQLite's allocations, kept for reuse instead of going through the sanitizer's malloc and free
// (a third of a run went there). A block is poisoned while it waits to be reused, and past the
// size asked for while in use, so reads and writes of ours beyond an SQLite buffer or into a
// freed one are still reported; freed blocks wait behind a few hundred others before reuse.
namespace heap {

constexpr int kClasses = 24;  // 16 bytes up to 128 MB
constexpr size_t kHeader = 16;
constexpr size_t kQuarantine = 256;
constexpr size_t kLargest = 256 * 1024;  // larger blocks go straight back to malloc

struct Header {
  uint32_t sizeClass;
  uint32_t asked;
};
std::deque<char*> freeBlocks[kClasses];

int classFor(int n) {
  int c = 0;
  while ((size_t{16} << c) < static_cast<size_t>(n)) ++c;
  return c;
}

void* allocate(int n) {
  if (n <= 0) n = 1;
  const int c = classFor(n);
  if (c >= kClasses) return nullptr;
  const size_t capacity = size_t{16} << c;
  char* block = nullptr;
  auto& list = freeBlocks[c];
  if (list.size() > kQuarantine) {
    block = list.front();
    list.pop_front();
  } else {
    block = static_cast<char*>(std::malloc(kHeader + capacity));
    if (block == nullptr) return nullptr;
  }
  ASAN_UNPOISON_MEMORY_REGION(block, kHeader + static_cast<size_t>(n));
  *reinterpret_cast<Header*>(block) = {static_cast<uint32_t>(c), static_cast<uint32_t>(n)};
  ASAN_POISON_MEMORY_REGION(block, kHeader);
  ASAN_POISON_MEMORY_REGION(block + kHeader + n, capacity - static_cast<size_t>(n));
  return block + kHeader;
}

// The header stays poisoned too: only these functions look at it.
Header headerOf(void* p) {
  char* block = static_cast<char*>(p) - kHeader;
  ASAN_UNPOISON_MEMORY_REGION(block, kHeader);
  const Header h = *reinterpret_cast<Header*>(block);
  ASAN_POISON_MEMORY_REGION(block, kHeader);
  return h;
}

void release(void* p) {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kHeader;
  const Header h = headerOf(p);
  const size_t capacity = size_t{16} << h.sizeClass;
  if (capacity > kLargest) {
    ASAN_UNPOISON_MEMORY_REGION(block, kHeader + capacity);
    std::free(block);
    return;
  }
  ASAN_POISON_MEMORY_REGION(block, kHeader + capacity);
  freeBlocks[h.sizeClass].push_back(block);
}

int sizeOf(void* p) { return static_cast<int>(headerOf(p).asked); }

void* reallocate(void* p, int n) {
  void* q = allocate(n);
  if (q == nullptr) return nullptr;
  const int old = sizeOf(p);
  std::memcpy(q, p, static_cast<size_t>(old < n ? old : n));
  release(p);
  return q;
}

int roundUp(int n) { return (n + 7) & ~7; }
int init(void*) { return SQLITE_OK; }
void shutdown(void*) {}

}  // namespace heap

}  // namespace

// Before SQLite starts: its allocations through the heap above, no lookaside (its
// small allocations are then poisoned blocks of their own too), and no memory statistics or mutexes, which
// only count and lock for a single-threaded run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const sqlite3_mem_methods methods = {heap::allocate, heap::release, heap::reallocate, heap::sizeOf,
                                              heap::roundUp,  heap::init,    heap::shutdown,   nullptr};
  sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
  sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& dir = storeDir();
  clearBesideStore(dir);
  rm::fuzz::writeFile(dir / "store.db", {reinterpret_cast<const char*>(data), size});
  rm::engine::EngineLog log;
  log.setEcho(false);
  {
    rm::SqliteStore peek(dir, log, rm::SqliteStore::Access::ReadOnly);
    (void)peek.entries();
  }
  rm::SqliteStore store(dir, log);
  for (const auto& e : store.entries()) (void)store.getString(e.key);
  return 0;
}
