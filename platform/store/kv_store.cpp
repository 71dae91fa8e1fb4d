#include "platform/store/kv_store.h"

#include "platform/store/sqlite_memory.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace tv {
namespace {

void LogToStderr(const std::string& line) { std::fprintf(stderr, "store: %s\n", line.c_str()); }
StoreLogFn g_log = &LogToStderr;
void Log(const std::string& line) {
  if (g_log) g_log(line);
}

// What went wrong while opening, which decides between "set the file aside" and
// "run from memory".
enum class OpenFailure { none, damaged, unwritable };

OpenFailure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return OpenFailure::none;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. a "kv" table of the wrong shape
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
      return OpenFailure::damaged;
    default: return OpenFailure::unwritable;  // CANTOPEN, READONLY, PERM, IOERR, FULL, BUSY...
  }
}

}  // namespace

void SetStoreLog(StoreLogFn fn) { g_log = fn; }

namespace {

// The writer commits at most this often, and this long after the first flush of a batch: one frame
// at 60 frames a second, so the flushes of one frame make one commit.
constexpr std::chrono::microseconds kCommitInterval{16667};

using ChangeMap = std::map<std::string, std::optional<KvEntry>, std::less<>>;
// Standby staging nodes, and the room each has for a key and a value (the profile's are short).
constexpr int kStandbyNodes = 32;
constexpr size_t kStandbyKeyRoom = 48;
constexpr size_t kStandbyTextRoom = 64;

// Spent map nodes, whatever key they held: taken again for the next changes (and their text buffers
// with them) so a steady stream of saves stops allocating.
using NodePool = std::multimap<std::string, std::optional<KvEntry>, std::less<>>;

// Changes to commit together: a value to write, or nullopt for a delete, after an optional clear.
struct Batch {
  bool clearAll = false;
  ChangeMap changes;
  bool empty() const { return !clearAll && changes.empty(); }
  // Lays a later batch over this one: its values win, its clear wipes everything before it. Map
  // nodes left over go to `spare`, to be used again rather than freed.
  void Absorb(Batch&& later, NodePool& spare) {
    if (later.clearAll) {
      clearAll = true;
      changes.swap(later.changes);
      spare.merge(later.changes);
    } else if (changes.empty()) {
      changes.swap(later.changes);
    } else {
      while (!later.changes.empty()) {
        auto result = changes.insert(later.changes.extract(later.changes.begin()));
        if (!result.inserted) {
          std::swap(result.position->second, result.node.mapped());  // the old value's buffers go spare
          spare.insert(std::move(result.node));
        }
      }
    }
    spare.merge(later.changes);
    later.clearAll = false;
  }
};
}  // namespace

struct KvStore::Impl {
  std::string path;  // "" when in memory only
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  // The commit's own statements, prepared once: a commit parses nothing.
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* clear = nullptr;
  std::map<std::string, KvEntry, std::less<>> cache;
  Batch dirty;       // changes since the last flush (main thread)
  NodePool spare;    // map nodes to stage changes in without allocating (main thread)
  // Nodes made at open, taken only when neither `spare` nor the writer has one: saves that come
  // faster than the writer hands nodes back then find one instead of allocating (main thread).
  NodePool standby;
  // Likewise for the cache: a key saved for the first time (one the profile only had a default
  // for) takes one of these rather than allocating.
  std::multimap<std::string, KvEntry, std::less<>> cacheStandby;

  // Between the main thread and the writer, under `lock`.
  std::mutex lock;
  std::condition_variable wake;  // to the writer: work, hurry or stop
  std::condition_variable done;  // to Sync: a commit was tried
  Batch queued;                  // flushed, not yet taken by the writer
  NodePool returned;             // nodes of committed batches, for the main thread to use again
  uint64_t flushedSeq = 0;       // flushes handed over
  uint64_t committedSeq = 0;     // flushes on disk
  uint64_t triedSeq = 0;         // flushes the writer has tried to commit
  bool hurry = false;            // Sync or close: no waiting out the interval
  bool stopping = false;
  std::atomic<bool> failing{false};  // the last commit was refused
  std::thread writer;
  bool flushFailedLogged = false;  // writer only

  ~Impl() {
    StopWriter();
    Close();
  }

  void StartWriter() {
    if (!db) return;
    // Strings with room made (a copy would not keep it).
    auto key = [] {
      std::string k;
      k.reserve(kStandbyKeyRoom);
      return k;
    };
    auto entry = [&] {
      KvEntry e{key(), false, {}, 0};
      e.text.reserve(kStandbyTextRoom);
      return e;
    };
    for (int i = 0; i < kStandbyNodes; ++i) {
      standby.emplace(key(), entry());
      cacheStandby.emplace(key(), entry());
    }
    writer = std::thread([this] { WriterLoop(); });
  }

  void StopWriter() {
    if (!writer.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    wake.notify_one();
    writer.join();
  }

  void WriterLoop() {
    Batch work;  // taken from `queued`; kept when a commit is refused, later flushes laid over it
    uint64_t workSeq = 0;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      // Looks for flushes once a frame: a flush never wakes the writer (waking a thread can cost
      // the frame its processor for a while), and the flushes of one frame go in one commit.
      wake.wait_for(held, kCommitInterval, [&] { return stopping || hurry; });
      if (!stopping && !hurry && flushedSeq == workSeq) continue;  // nothing new
      work.Absorb(std::move(queued), returned);
      workSeq = flushedSeq;
      hurry = false;
      const bool last = stopping;
      held.unlock();
      const bool ok = work.empty() || Commit(work);
      held.lock();
      triedSeq = workSeq;
      failing.store(!ok, std::memory_order_relaxed);
      if (ok) {
        returned.merge(work.changes);
        work = Batch{};
        committedSeq = workSeq;
      }
      done.notify_all();
      if (last && queued.empty()) return;
    }
  }

  void Close() {
    for (sqlite3_stmt** st : {&upsert, &remove, &begin, &commit, &rollback, &clear}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Opens `path` read-write and loads every entry. On failure the handle is closed.
  int TryOpen() {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc != SQLITE_OK) Close();
    return rc;
  }

  int Prepare() {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    int rc = CheckIntegrity();
    if (rc != SQLITE_OK) return rc;
    // Read before the first write, so a file that is not our profile is set
    // aside exactly as it was found.
    if ((rc = CheckShape()) != SQLITE_OK) return rc;
    if ((rc = Load(db, cache)) != SQLITE_OK && rc != SQLITE_ERROR) return rc;
    // Write-ahead log with a full sync at each commit: a commit is on disk when
    // Flush returns, and a torn write can only lose the commit in progress.
    if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
    if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return rc;
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")) != SQLITE_OK)
      return rc;
    // Proves the file is writable now rather than at the first save.
    if ((rc = Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    if ((rc = Exec("COMMIT")) != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &remove, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "ROLLBACK", -1, &rollback, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv", -1, &clear, nullptr);
    return rc;
  }

  int CheckIntegrity() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* answer = sqlite3_column_text(st, 0);
      rc = (answer && std::string_view(reinterpret_cast<const char*>(answer)) == "ok") ? SQLITE_OK : SQLITE_CORRUPT;
    }
    sqlite3_finalize(st);
    return rc;
  }

  // Our file holds nothing but kv(key, value); an empty file is a new profile.
  int CheckShape() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool other = false, kv = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string_view name(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      (name == "kv" ? kv : other) = true;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    if (other) return SQLITE_NOTADB;
    if (!kv) return SQLITE_OK;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK ? SQLITE_OK : SQLITE_NOTADB;
  }

  static int Load(sqlite3* from, std::map<std::string, KvEntry, std::less<>>& into) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(from, "SELECT key, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      KvEntry e;
      const unsigned char* k = sqlite3_column_text(st, 0);
      if (!k) continue;
      e.key = reinterpret_cast<const char*>(k);
      if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
        e.isInteger = true;
        e.number = sqlite3_column_int64(st, 1);
      } else {
        const unsigned char* v = sqlite3_column_text(st, 1);
        e.text = v ? reinterpret_cast<const char*>(v) : "";
      }
      into[e.key] = std::move(e);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Best effort: read what an unwritable file still holds, without touching it.
  void LoadReadOnly() {
    sqlite3* ro = nullptr;
    std::string uri = "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      std::map<std::string, KvEntry, std::less<>> read;
      if (Load(ro, read) == SQLITE_OK) cache = std::move(read);
    }
    sqlite3_close(ro);
  }

  // Moves the damaged file (and its log) to the first free profile.db.broken-N.
  bool SetAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
      std::string aside = path + ".broken-" + std::to_string(n);
      if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec)) continue;
      fs::rename(path, aside, ec);
      if (ec) return false;
      if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
      if (fs::exists(path + "-shm", ec)) fs::rename(path + "-shm", aside + "-shm", ec);
      Log("profile " + path + " was damaged; kept it as " + aside + " and started a fresh profile");
      return true;
    }
    return false;
  }

  // The staged change for `key`, made from a node of an earlier batch when there is one: saving a
  // key again costs no allocation once the store has settled.
  std::optional<KvEntry>& Stage(std::string_view key) {
    auto it = dirty.changes.find(key);
    if (it != dirty.changes.end()) return it->second;
    if (spare.empty() && writer.joinable()) {
      std::lock_guard<std::mutex> hold(lock);
      spare.swap(returned);
    }
    NodePool& from = spare.empty() ? standby : spare;
    if (from.empty()) return dirty.changes.emplace(std::string(key), std::nullopt).first->second;
    auto node = from.extract(from.begin());
    node.key().assign(key.data(), key.size());
    return dirty.changes.insert(std::move(node)).position->second;
  }

  void Set(std::string_view key, bool isInteger, std::string_view text, std::int64_t number) {
    auto c = cache.find(key);
    if (c == cache.end() && !cacheStandby.empty()) {
      auto node = cacheStandby.extract(cacheStandby.begin());
      node.key().assign(key.data(), key.size());
      node.mapped().key.assign(key.data(), key.size());
      c = cache.insert(std::move(node)).position;
    }
    if (c == cache.end()) c = cache.emplace(std::string(key), KvEntry{std::string(key), false, {}, 0}).first;
    KvEntry& cached = c->second;
    cached.isInteger = isInteger;
    cached.text.assign(text.data(), text.size());
    cached.number = number;
    std::optional<KvEntry>& staged = Stage(key);
    if (!staged) staged.emplace();
    staged->key.assign(key.data(), key.size());
    staged->isInteger = isInteger;
    staged->text.assign(text.data(), text.size());
    staged->number = number;
  }

  // Hands the changes since the last flush to the writer.
  bool Flush() {
    if (dirty.empty()) return !Failing();
    if (!db) {  // memory only: the cache already holds everything
      spare.merge(dirty.changes);
      dirty = Batch{};
      return true;
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      queued.Absorb(std::move(dirty), returned);
      ++flushedSeq;
    }
    return !Failing();  // the writer finds it at its next look
  }

  bool Failing() const { return failing.load(std::memory_order_relaxed); }

  bool Sync() {
    Flush();
    if (!writer.joinable()) return true;
    std::unique_lock<std::mutex> held(lock);
    const uint64_t target = flushedSeq;
    if (committedSeq >= target) return true;
    hurry = true;
    wake.notify_one();
    done.wait(held, [&] { return committedSeq >= target || triedSeq >= target; });
    return committedSeq >= target;
  }

  // One transaction for the batch (writer thread). False, with one line in the log, when refused.
  // Runs a prepared statement without rows to its end.
  static int Run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  bool Commit(const Batch& batch) {
    int rc = Run(begin);
    if (rc == SQLITE_OK && batch.clearAll) rc = Run(clear);
    for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
      sqlite3_stmt* st = it->second ? upsert : remove;
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
      if (it->second) {
        const KvEntry& e = *it->second;
        if (e.isInteger)
          sqlite3_bind_int64(st, 2, e.number);
        else
          sqlite3_bind_text(st, 2, e.text.data(), static_cast<int>(e.text.size()), SQLITE_STATIC);
      }
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = Run(commit);
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db)) Run(rollback);
      if (!flushFailedLogged) Log("could not save the profile (" + std::string(sqlite3_errstr(rc)) + "); changes kept in memory");
      flushFailedLogged = true;
      return false;
    }
    return true;
  }
};

KvStore::KvStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->StartWriter(); }
KvStore::~KvStore() {
  if (impl_) impl_->Flush();  // the writer commits it before it stops
}

std::unique_ptr<KvStore> KvStore::InMemory() { return std::unique_ptr<KvStore>(new KvStore(std::make_unique<Impl>())); }

std::unique_ptr<KvStore> KvStore::Open(const std::string& dataDir) {
  UseSqliteMemoryPool();  // before SQLite starts; a process that started it already keeps its allocator
  auto impl = std::make_unique<Impl>();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  impl->path = (std::filesystem::path(dataDir) / "profile.db").string();

  int rc = impl->TryOpen();
  OpenFailure failure = Classify(rc);
  if (failure == OpenFailure::damaged) {
    if (impl->SetAside()) {
      rc = impl->TryOpen();
      failure = Classify(rc);
    } else {
      failure = OpenFailure::unwritable;  // could not move it: leave it untouched
    }
  }
  if (failure != OpenFailure::none) {
    if (failure == OpenFailure::unwritable) impl->LoadReadOnly();
    Log("cannot write the profile in " + dataDir + " (" + sqlite3_errstr(rc) +
        "); playing with a profile kept in memory only");
    impl->path.clear();
  }
  return std::unique_ptr<KvStore>(new KvStore(std::move(impl)));
}

void KvStore::SetString(std::string_view key, std::string_view value) { impl_->Set(key, false, value, 0); }

void KvStore::SetInt(std::string_view key, std::int64_t value) { impl_->Set(key, true, {}, value); }

std::string KvStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end() || it->second.isInteger) return std::string(fallback);
  return it->second.text;
}

std::int64_t KvStore::GetInt(std::string_view key, std::int64_t fallback) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end() || !it->second.isInteger) return fallback;
  return it->second.number;
}

bool KvStore::HasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

void KvStore::DeleteKey(std::string_view key) {
  auto it = impl_->cache.find(key);
  if (it != impl_->cache.end()) impl_->cache.erase(it);
  impl_->Stage(key).reset();
}

void KvStore::DeleteAll() {
  impl_->cache.clear();
  impl_->spare.merge(impl_->dirty.changes);
  impl_->dirty = Batch{};
  impl_->dirty.clearAll = true;
}

bool KvStore::Flush() { return impl_->Flush(); }
bool KvStore::Sync() { return impl_->Sync(); }

std::vector<KvEntry> KvStore::Entries() const {
  std::vector<KvEntry> out;
  out.reserve(impl_->cache.size());
  for (const auto& [k, e] : impl_->cache) out.push_back(e);
  return out;
}

bool KvStore::IsInMemory() const { return impl_->db == nullptr; }
const std::string& KvStore::Path() const { return impl_->path; }

}  // namespace tv
