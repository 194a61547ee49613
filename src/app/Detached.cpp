#include "app/Detached.h"

#include "app/App.h"

namespace {

// Both wrappers are coroutines themselves: QCoro's tasks start at once and outlive the discarded
// Task object, so awaiting the work inside one is what lets its error be caught.
QCoro::Task<> AwaitReportingErrors(QCoro::Task<> task) {
  try {
    co_await task;
  } catch (...) {
    App::ReportUnexpectedError(std::current_exception());
  }
}

QCoro::Task<> AwaitDroppingErrors(QCoro::Task<> task) {
  try {
    co_await task;
  } catch (...) {
    // Dropped on purpose: the caller chose work whose failure changes nothing.
  }
}

}  // namespace

void StartDetached(QCoro::Task<> task) { AwaitReportingErrors(std::move(task)); }

void StartDetachedDroppingErrors(QCoro::Task<> task) { AwaitDroppingErrors(std::move(task)); }
