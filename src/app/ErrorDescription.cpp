/*
 * Turns a thrown error into log text by rethrowing it, since only a caught reference reveals its
 * dynamic type, and then recursing into its inner error. Each inner text is finished before the
 * outer stack is appended.
 */
#include "app/ErrorDescription.h"

#include <QStringList>
#include <boost/core/demangle.hpp>
#include <typeinfo>

#include "platform/Exception.h"

namespace {

const QString InnerSeparator = QStringLiteral(" ---> ");
const QString EndOfInnerStack = QStringLiteral("   --- End of inner exception stack trace ---");
const QString UnknownError = QStringLiteral("An error of an unknown type was thrown.");

QString TypeName(const std::exception& error) {
  return QString::fromStdString(boost::core::demangle(typeid(error).name()));
}

QString IndentedStack(const QString& stack) {
  QStringList lines = stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString& line : lines) line = QStringLiteral("   ") + line.trimmed();
  return lines.join(QLatin1Char('\n'));
}

// The inner error: ours carry it explicitly, the standard library's through std::nested_exception.
std::exception_ptr InnerError(const std::exception& error) {
  // An Exception without an inner error ends the chain here, even if it also derives from
  // std::nested_exception.
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->InnerException();
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
    return nested->nested_ptr();
  return nullptr;
}

QString Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    const auto* own = dynamic_cast<const Exception*>(&caught);
    QString text = TypeName(caught) + QStringLiteral(": ") +
                   (own != nullptr ? own->Message() : QString::fromUtf8(caught.what()));
    if (const std::exception_ptr inner = InnerError(caught)) {
      // A wrapping B gives "A: a ---> B: b", B's stack, the end marker, then A's stack after the
      // marker.
      text += InnerSeparator + Describe(inner) + QLatin1Char('\n') + EndOfInnerStack;
    }
    const QString stack = own != nullptr ? IndentedStack(own->StackTrace()) : QString();
    if (!stack.isEmpty()) text += QLatin1Char('\n') + stack;
    return text;
  } catch (...) {
    return UnknownError;
  }
}

}  // namespace

QString DescribeError(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null must stop here; Describe
  // checks inner errors itself.
  if (!error) return UnknownError;
  return Describe(error);
}
