/*
 * Builds the launcher's errors and renders their stack traces. The constructors here all end in
 * the one taking a message and a cause, which records the stack once. Only StackTrace() turns the
 * recorded frames into text, so making an error does not pay for that.
 */
#include "platform/Exception.h"

#include <boost/stacktrace.hpp>
#include <sstream>

namespace {

std::shared_ptr<const void> RecordStackTrace() {
  // Skip this function and the constructor that called it.
  return std::make_shared<const boost::stacktrace::stacktrace>(2, static_cast<std::size_t>(-1));
}

}  // namespace

Exception::Exception() : Exception(DefaultMessageTag{}, "Exception") {}

Exception::Exception(const QString& message) : Exception(message, nullptr) {}

// what() hands out a pointer into _utf8Message, so the converted bytes must live as long as the
// error.
Exception::Exception(const QString& message, std::exception_ptr innerException)
    : _message(message),
      _utf8Message(message.toUtf8()),
      _innerException(std::move(innerException)),
      _stackTrace(RecordStackTrace()) {}

Exception::Exception(DefaultMessageTag, const char* typeName)
    : Exception(DefaultMessage(typeName)) {}

QString Exception::DefaultMessage(const char* typeName) {
  return QStringLiteral("Exception of type '%1' was thrown.").arg(QLatin1String(typeName));
}

QString Exception::StackTrace() const {
  // The cast must name the exact type RecordStackTrace() makes, since the pointer is stored as
  // void.
  const auto* trace = static_cast<const boost::stacktrace::stacktrace*>(_stackTrace.get());
  if (trace == nullptr || trace->empty()) return {};
  std::ostringstream text;
  text << *trace;
  return QString::fromStdString(text.str()).trimmed();
}
