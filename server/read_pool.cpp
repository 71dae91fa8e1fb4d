#include "server/read_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "server/thread_slice.h"

namespace tv::server {

ReadPool::ReadPool(std::vector<std::unique_ptr<BoardReader>> readers, std::chrono::microseconds slice)
    : readers_(std::move(readers)) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without it no read could ever be answered.
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "tollvane-server: eventfd");
  for (auto& reader : readers_) {
    threads_.emplace_back([this, &reader, slice] {
      if (slice.count() > 0) AskForShortSlices(slice);
      Work(*reader);
    });
  }
}

ReadPool::~ReadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (auto& thread : threads_) thread.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ReadPool::Flush() {
  if (queued_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (auto& job : queued_) jobs_.push_back(std::move(job));
  }
  queued_.clear();
  work_.notify_one();
}

void ReadPool::TakeDone(std::vector<Done>& done, bool wait) {
  uint64_t count = 0;
  if (::read(wakeFd_, &count, sizeof count) < 0) {
    // Nothing was signalled since the last call.
  }
  std::unique_lock lock(mutex_);
  if (wait) finished_.wait(lock, [&] { return !done_.empty(); });
  for (auto& one : done_) done.push_back(std::move(one));
  done_.clear();
}

// Takes what has queued up (a few hundred at most) and reads it in one go: under load the reads of one
// round trip to the database grow with the queue instead of the queue with the wait. Identical reads
// taken together are read once: the query starts after every one of them arrived, so each still sees
// the board as it was when it asked, or later.
void ReadPool::Work(BoardReader& reader) {
  constexpr size_t kMostAtOnce = 256;
  std::vector<BoardRead> reads;
  std::vector<Done> finished;
  std::unique_lock lock(mutex_);
  while (true) {
    work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    reads.clear();
    finished.clear();
    for (size_t taken = 0; !jobs_.empty() && taken < kMostAtOnce; ++taken) {
      Job& job = jobs_.front();
      size_t at = 0;
      while (at < reads.size() && !(reads[at].board == job.board && reads[at].limit == job.limit &&
                                    reads[at].country == job.country)) {
        ++at;
      }
      if (at == reads.size()) {
        reads.push_back({job.board, std::move(job.country), job.limit});
        finished.emplace_back();
      }
      finished[at].tickets.push_back(job.ticket);
      jobs_.pop_front();
    }
    lock.unlock();
    reader.ReadAll(reads);
    for (size_t i = 0; i < reads.size(); ++i) {
      finished[i].ok = reads[i].ok;
      finished[i].rows = std::move(reads[i].rows);
      finished[i].error = std::move(reads[i].error);
    }
    lock.lock();
    for (auto& one : finished) done_.push_back(std::move(one));
    finished_.notify_all();
    const uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
      // Only a counter about to overflow refuses, and then the loop is woken already.
    }
  }
}

}  // namespace tv::server
