#include "server/read_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tv::server {

ReadPool::ReadPool(std::vector<std::unique_ptr<BoardReader>> readers) : readers_(std::move(readers)) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without it no read could ever be answered.
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "tollvane-server: eventfd");
  for (auto& reader : readers_) threads_.emplace_back([this, &reader] { Work(*reader); });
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

void ReadPool::Submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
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

void ReadPool::Work(BoardReader& reader) {
  std::unique_lock lock(mutex_);
  while (true) {
    work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Done done;
    done.ticket = job.ticket;
    done.ok = reader.Read(job.board, job.country, job.limit, done.rows, done.error);
    lock.lock();
    done_.push_back(std::move(done));
    finished_.notify_all();
    const uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
      // Only a counter about to overflow refuses, and then the loop is woken already.
    }
  }
}

}  // namespace tv::server
