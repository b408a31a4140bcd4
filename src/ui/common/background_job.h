// Work a window runs on a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace vorlane::ui {

// One piece of long work for a window: a grid fit, a Monte Carlo run, a series of files. The
// window keeps the job as a member, so the job outlives its thread: Stop(), which the destructor
// calls, asks the work to end and waits for it. What the work posts back runs on the window's
// thread, and only while its run is the current one: a run stopped or replaced drops whatever
// it still had on the way.
class BackgroundJob {
 public:
  // Hands a call to the window's thread.
  using Post = std::function<void(std::function<void()>)>;
  // The work itself: it looks at stop now and then and ends early once it is set.
  using Work = std::function<void(const std::atomic<bool>& stop, const Post& post)>;

  explicit BackgroundJob(QObject* owner);
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts work on a new thread, stopping a run still going first.
  void Start(Work work);
  // Asks the run to end; it does so at its next look at stop, and what it posts still arrives.
  void Cancel();
  // Asks the run to end and waits for it; nothing it posted runs after this.
  void Stop();

  bool Running() const { return run_ != nullptr; }
  bool Cancelled() const { return run_ != nullptr && run_->stop.load(); }

 private:
  struct Run {
    std::atomic<bool> stop{false};
  };
  QObject* owner_;
  std::shared_ptr<Run> run_;
  std::thread thread_;
};

}  // namespace vorlane::ui
