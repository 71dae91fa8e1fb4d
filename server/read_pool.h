// Board reads on threads of their own, one store connection each, so a database across the network
// never holds up the loop that answers players: the loop hands reads in and is woken, through a
// descriptor it watches, when their rows are ready.
//
// Usage:
//   ReadPool pool(store.OpenReaders(8, error));
//   server.Watch(pool.WakeFd(), [&] { pool.TakeDone(done); /* answer each */ });
//   pool.Submit({ticket, Board::world, "", 30});
//   pool.Flush();  // at the end of the loop turn
//
// Identical reads waiting together are read once, and their Done lists every ticket.
//
// Does not: retry a failed read (its Done says why), order answers (each names its ticket), or run
// anything left queued once it is being destroyed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"

namespace tv::server {

class ReadPool {
 public:
  struct Job {
    uint64_t ticket = 0;
    Board board = Board::world;
    std::string country;
    int limit = 0;
  };
  // One read, for every job that asked for it.
  struct Done {
    std::vector<uint64_t> tickets;
    bool ok = false;
    std::vector<StoredRow> rows;
    std::string error;
  };

  // One thread per reader, each asking for turns of `slice` (see thread_slice.h; 0: the kernel's own).
  explicit ReadPool(std::vector<std::unique_ptr<BoardReader>> readers,
                    std::chrono::microseconds slice = std::chrono::microseconds(0));
  ~ReadPool();
  ReadPool(const ReadPool&) = delete;
  ReadPool& operator=(const ReadPool&) = delete;

  int WakeFd() const { return wakeFd_; }
  // Queued on the caller's side; Flush hands everything queued to the readers at once (at the end of a
  // loop turn), so one reader takes a turn's reads together.
  void Submit(Job job) { queued_.push_back(std::move(job)); }
  void Flush();
  // Moves every finished read into `done` (appending); with `wait`, first waits until there is one.
  void TakeDone(std::vector<Done>& done, bool wait = false);

 private:
  void Work(BoardReader& reader);

  std::vector<std::unique_ptr<BoardReader>> readers_;
  std::vector<Job> queued_;  // the caller's, not yet handed over
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable finished_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  bool stopping_ = false;
  int wakeFd_ = -1;
  std::vector<std::thread> threads_;
};

}  // namespace tv::server
