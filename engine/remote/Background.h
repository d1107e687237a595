// Work off the main thread for the online services, and the way its results come back: a job runs
// on its own thread and returns a continuation, which the main thread runs in its next drain()
// (once a frame). Nothing the game sees is touched from a worker thread.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rm::engine {

class MainThreadQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Runs what was posted before this call; what those post runs in the next drain.
  void drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) return;
      now.swap(pending_);
    }
    for (auto& fn : now) fn();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

class BackgroundJobs {
 public:
  explicit BackgroundJobs(MainThreadQueue& results) : results_(results) {}
  ~BackgroundJobs() { waitIdle(); }
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  // `job` runs on a new thread; the continuation it returns is posted to the main thread.
  void run(std::function<std::function<void()>()> job) {
    reap();
    auto done = std::make_shared<bool>(false);
    std::lock_guard lock(mutex_);
    threads_.push_back({std::thread([this, job = std::move(job), done] {
                          auto then = job();
                          if (then) results_.post(std::move(then));
                          std::lock_guard l(mutex_);
                          *done = true;
                        }),
                        done});
  }
  // Joins every job (shutdown, and tests that want the answers without waiting frames).
  void waitIdle() {
    std::list<Worker> all;
    {
      std::lock_guard lock(mutex_);
      all.swap(threads_);
    }
    for (auto& w : all) w.thread.join();
  }
  size_t running() {
    reap();
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<bool> done;
  };
  void reap() {
    std::list<Worker> finished;
    {
      std::lock_guard lock(mutex_);
      for (auto it = threads_.begin(); it != threads_.end();) {
        if (*it->done) {
          finished.splice(finished.end(), threads_, it++);
        } else {
          ++it;
        }
      }
    }
    for (auto& w : finished) w.thread.join();
  }

  MainThreadQueue& results_;
  std::mutex mutex_;
  std::list<Worker> threads_;
};

}  // namespace rm::engine
