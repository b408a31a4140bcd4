#include "ui/common/background_job.h"

#include <QMetaObject>
#include <QObject>

namespace vorlane::ui {

BackgroundJob::BackgroundJob(QObject* owner) : owner_(owner) {}

BackgroundJob::~BackgroundJob() {
  Stop();
}

void BackgroundJob::Start(Work work) {
  Stop();
  auto run = std::make_shared<Run>();
  run_ = run;
  const Post post = [this, run](std::function<void()> call) {
    // Queued on the owner: the call dies with the owner, and a run that is no longer the
    // current one is not heard.
    QMetaObject::invokeMethod(
        owner_,
        [this, run, call = std::move(call)] {
          if (run == run_) call();
        },
        Qt::QueuedConnection);
  };
  thread_ = std::thread([run, post, work = std::move(work)] { work(run->stop, post); });
}

void BackgroundJob::Cancel() {
  if (run_) run_->stop = true;
}

void BackgroundJob::Stop() {
  if (run_) run_->stop = true;
  if (thread_.joinable()) thread_.join();
  run_.reset();
}

}  // namespace vorlane::ui
