#pragma once
// The player's key/value store: strings and integers under string keys, kept in
// DATA_DIR/profile.db (SQLite, one table kv(key, value)) between launches.
//
// Usage:
//   std::unique_ptr<tv::KvStore> store = tv::KvStore::Open(dataDir);  // never null
//   store->SetString("SaveCoin", "120");
//   store->SetInt("SaveTotalUseGame", 3);
//   store->Flush();                       // to the writer: on disk within about a frame
//   store->Sync();                        // (rarely) wait until it is
//   std::string coin = store->GetString("SaveCoin", "0");
//
// Reads come from an in-memory copy loaded at open, so they cost no I/O.
// Writes and deletes wait in memory until Flush(), which hands them to the store's writer thread and
// returns at once: a frame never waits on the disk. The writer commits what was handed over in one
// transaction (write-ahead log, full sync), at most once per 1/60 s, so the several flushes of one
// frame (a run's end saves coins, best score and resume point one after another) become one
// commit. After a crash, a kill or a power loss at any instant every key holds either its value
// before some flush or after it, the entries of one flush change together, and only the flushes of
// about the last frame can be lost. Sync() waits until everything flushed is on disk; closing the
// store (its destructor) commits what is left and waits for it.
//
// A file that cannot be opened or fails its integrity check is moved aside as
// profile.db.broken-N (never overwritten), one line goes to the log and the store
// starts empty. A directory that cannot be written gives an in-memory store (it
// keeps whatever could still be read) and says so once in the log. A commit the disk
// refuses is logged once and tried again with the next flush; nothing is dropped.
//
// Does not: take calls from more than one thread (the game's main thread; the writer is
// its own), scramble values (the game does that above it), create the data directory's
// parents for you beyond Open()'s own mkdir -p, or keep integers wider than 64 bits.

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
  // Hands every change since the last flush to the writer, to be committed together (with
  // other flushes of the same moment). Returns false while the disk refuses commits (said
  // once in the log); the values stay in memory and go with the next flush.
  bool Flush();
  // Flushes, then waits until every flush so far is committed. False when the disk refused.
  bool Sync();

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
