#pragma once

#include <QCoro/QCoroTask>

// Starts a coroutine that nobody awaits, such as a refresh started by a timer. An error escaping it
// reaches the unexpected-error path (App::ReportUnexpectedError) instead of vanishing inside the
// coroutine's promise.
void StartDetached(QCoro::Task<> task);

// The same for work whose failure is of no consequence: an escaping error is dropped.
void StartDetachedDroppingErrors(QCoro::Task<> task);
