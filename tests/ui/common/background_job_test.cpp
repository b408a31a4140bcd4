/*
 * Checks that work started on a BackgroundJob runs beside the test's thread while the callbacks it
 * posts run on the owner's thread, here the test's own. A posted callback waits in the Qt event
 * queue until Deliver runs it. Where the order matters, the test first spins on an atomic flag the
 * work sets after posting.
 */
#include "ui/common/background_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vorlane::ui {
namespace {

void Deliver() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TEST(BackgroundJob, WhatTheWorkPostsArrivesOnTheOwnersThread) {
  QObject owner;
  BackgroundJob job(&owner);
  std::vector<std::thread::id> seenOn;
  std::atomic<bool> posted{false};
  job.Start([&](const std::atomic<bool>&, const BackgroundJob::Post& post) {
    post([&] { seenOn.push_back(std::this_thread::get_id()); });
    post([&] { seenOn.push_back(std::this_thread::get_id()); });
    posted = true;
  });
  while (!posted.load()) std::this_thread::yield();
  // The work may already have returned, so this holds only if Running does not turn false merely
  // because the work is done.
  EXPECT_TRUE(job.Running());
  Deliver();
  ASSERT_EQ(seenOn.size(), 2u);
  EXPECT_EQ(seenOn[0], std::this_thread::get_id());
  EXPECT_EQ(seenOn[1], std::this_thread::get_id());
}

TEST(BackgroundJob, CancelAsksTheWorkToEndAndItsLastWordStillArrives) {
  QObject owner;
  BackgroundJob job(&owner);
  std::atomic<bool> ended{false};
  int heard = 0;
  job.Start([&](const std::atomic<bool>& stop, const BackgroundJob::Post& post) {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    post([&] {
      ++heard;
      job.Stop();  // the way a window's finishing step ends the run
    });
    // Set after the post, so once the test sees it the callback is queued and one Deliver is
    // enough.
    ended = true;
  });
  EXPECT_FALSE(job.Cancelled());
  job.Cancel();
  EXPECT_TRUE(job.Cancelled());
  while (!ended.load()) std::this_thread::yield();
  Deliver();
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(job.Running());
}

TEST(BackgroundJob, NothingPostedByAStoppedOrReplacedRunIsHeard) {
  QObject owner;
  BackgroundJob job(&owner);
  int heardFirst = 0, heardSecond = 0;
  std::atomic<bool> firstPosted{false};
  job.Start([&](const std::atomic<bool>& stop, const BackgroundJob::Post& post) {
    post([&] { ++heardFirst; });
    firstPosted = true;
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Queued after the stop was asked for, the one above before it; neither may be counted.
    post([&] { ++heardFirst; });
  });
  while (!firstPosted.load()) std::this_thread::yield();
  // A new run stops the first one and waits for it; what the first posted is dropped.
  std::atomic<bool> secondPosted{false};
  job.Start([&](const std::atomic<bool>&, const BackgroundJob::Post& post) {
    post([&] { ++heardSecond; });
    secondPosted = true;
  });
  while (!secondPosted.load()) std::this_thread::yield();
  Deliver();
  EXPECT_EQ(heardFirst, 0);
  EXPECT_EQ(heardSecond, 1);

  job.Stop();
  EXPECT_FALSE(job.Running());
}

TEST(BackgroundJob, DestroyingTheJobStopsAndJoinsTheWork) {
  QObject owner;
  std::atomic<bool> sawStop{false};
  {
    BackgroundJob job(&owner);
    job.Start([&](const std::atomic<bool>& stop, const BackgroundJob::Post&) {
      while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawStop = true;
    });
  }
  // Read right after the scope without waiting, so it passes reliably only if the destructor both
  // raised the flag and joined the thread.
  EXPECT_TRUE(sawStop.load());
}

}  // namespace
}  // namespace vorlane::ui
