#include "platform/store/kv_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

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

struct KvStore::Impl {
  std::string path;  // "" when in memory only
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::map<std::string, KvEntry, std::less<>> cache;
  // Changes since the last flush: a value to write, or nullopt for a delete.
  std::map<std::string, std::optional<KvEntry>, std::less<>> dirty;
  bool clearAll = false;
  bool flushFailedLogged = false;

  ~Impl() { Close(); }

  void Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    upsert = remove = nullptr;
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

  bool Flush() {
    if (!clearAll && dirty.empty()) return true;
    if (!db) {  // memory only: the cache already holds everything
      dirty.clear();
      clearAll = false;
      return true;
    }
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearAll) rc = Exec("DELETE FROM kv");
    for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) {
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
    if (rc == SQLITE_OK) rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
      Exec("ROLLBACK");
      if (!flushFailedLogged) Log("could not save the profile (" + std::string(sqlite3_errstr(rc)) + "); changes kept in memory");
      flushFailedLogged = true;
      return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
  }
};

KvStore::KvStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KvStore::~KvStore() {
  if (impl_) impl_->Flush();
}

std::unique_ptr<KvStore> KvStore::InMemory() { return std::unique_ptr<KvStore>(new KvStore(std::make_unique<Impl>())); }

std::unique_ptr<KvStore> KvStore::Open(const std::string& dataDir) {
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

void KvStore::SetString(std::string_view key, std::string_view value) {
  KvEntry e{std::string(key), false, std::string(value), 0};
  impl_->dirty[e.key] = e;
  impl_->cache[e.key] = std::move(e);
}

void KvStore::SetInt(std::string_view key, std::int64_t value) {
  KvEntry e{std::string(key), true, {}, value};
  impl_->dirty[e.key] = e;
  impl_->cache[e.key] = std::move(e);
}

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
  impl_->dirty[std::string(key)] = std::nullopt;
}

void KvStore::DeleteAll() {
  impl_->cache.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

bool KvStore::Flush() { return impl_->Flush(); }

std::vector<KvEntry> KvStore::Entries() const {
  std::vector<KvEntry> out;
  out.reserve(impl_->cache.size());
  for (const auto& [k, e] : impl_->cache) out.push_back(e);
  return out;
}

bool KvStore::IsInMemory() const { return impl_->db == nullptr; }
const std::string& KvStore::Path() const { return impl_->path; }

}  // namespace tv
