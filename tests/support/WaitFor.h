#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

namespace test {

namespace detail {

template <typename T>
QCoro::Task<std::optional<T>> CatchingErrors(QCoro::Task<T> task, std::exception_ptr* error) {
  try {
    co_return co_await task;
  } catch (...) {
    *error = std::current_exception();
    co_return std::nullopt;
  }
}

}  // namespace detail

// Runs a task to its end in a nested event loop and hands back its result, or throws its error.
// QCoro::waitFor (0.8) would wait forever for a task that fails.
template <typename T>
T WaitFor(QCoro::Task<T> task) {
  std::exception_ptr error;
  std::optional<T> result = QCoro::waitFor(detail::CatchingErrors(std::move(task), &error));
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

}  // namespace test
