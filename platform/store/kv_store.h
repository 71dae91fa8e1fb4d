#pragma once
// The player's key/value store: strings and integers under string keys, kept in
// DATA_DIR/profile.db (SQLite, one table kv(key, value)) between launches.
//
// Usage:
//   std::unique_ptr<tv::KvStore> store = tv::KvStore::Open(dataDir);  // never null
//   store->SetString("SaveCoin", "120");
//   store->SetInt("SaveTotalUseGame", 3);
//   store->Flush();                       // one committed transaction
//   std::string coin = store->GetString("SaveCoin", "0");
//
// Reads come from an in-memory copy loaded at open, so they cost no I/O.
// Writes and deletes wait in memory until Flush(), which commits them all in one
// transaction (write-ahead log, full sync): after a crash or power loss at any
// instant every key holds either its value before that flush or after it, and the
// entries of one flush change together.
//
// A file that cannot be opened or fails its integrity check is moved aside as
// profile.db.broken-N (never overwritten), one line goes to the log and the store
// starts empty. A directory that cannot be written gives an in-memory store (it
// keeps whatever could still be read) and says so once in the log.
//
// Does not: talk to other threads (main thread only), scramble values (the game
// does that above it), create the data directory's parents for you beyond
// Open()'s own mkdir -p, or keep integers wider than 64 bits.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct KvEntry {
  std::string key;
  bool isInteger = false;  // INTEGER entry; otherwise TEXT
  std::string text;        // value of a TEXT entry
  std::int64_t number = 0; // value of an INTEGER entry
};

class KvStore {
 public:
  // Opens (creating dir and file if missing) DATA_DIR/profile.db. Never fails:
  // falls back to a fresh or in-memory store as described above.
  static std::unique_ptr<KvStore> Open(const std::string& dataDir);
  // A store that lives only in memory (tests, unwritable machines).
  static std::unique_ptr<KvStore> InMemory();

  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int64_t value);
  // The stored text, or `fallback` when the key is missing or holds an integer.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  // The stored integer, or `fallback` when the key is missing or holds text.
  std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Commits every change since the last flush as one transaction. Returns false
  // (after one log line) when the disk refused it; the values stay in memory.
  bool Flush();

  // Every entry in key order (for state dumps).
  std::vector<KvEntry> Entries() const;
  // True when nothing reaches a file (no file could be written).
  bool IsInMemory() const;
  // Path of the file behind the store, "" for an in-memory store.
  const std::string& Path() const;

  struct Impl;

 private:
  explicit KvStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Where store messages go; stderr by default. Tests may silence or capture them.
using StoreLogFn = void (*)(const std::string& line);
void SetStoreLog(StoreLogFn fn);

}  // namespace tv
