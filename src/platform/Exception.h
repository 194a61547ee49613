#pragma once

#include <QString>
#include <exception>
#include <memory>

// The error types the launcher throws. Every error records the call stack where it was made, so
// that the log entry of an unexpected error can show where it came from.
class Exception : public std::exception {
 public:
  Exception();
  explicit Exception(const QString& message);
  Exception(const QString& message, std::exception_ptr innerException);

  const QString& Message() const noexcept { return _message; }
  const char* what() const noexcept override { return _utf8Message.constData(); }
  std::exception_ptr InnerException() const noexcept { return _innerException; }

  // The recorded call stack, one frame a line; empty when none could be taken.
  QString StackTrace() const;

 protected:
  // The text an error carries when it is made without a message.
  static QString DefaultMessage(const char* typeName);
  struct DefaultMessageTag {};
  Exception(DefaultMessageTag, const char* typeName);

 private:
  QString _message;
  QByteArray _utf8Message;
  std::exception_ptr _innerException;
  std::shared_ptr<const void> _stackTrace;
};

#define QUORVANE_EXCEPTION_TYPE(Name, Base)                                          \
  class Name : public Base {                                                         \
   public:                                                                           \
    Name() : Base(DefaultMessageTag{}, #Name) {}                                     \
    explicit Name(const QString& message) : Base(message) {}                         \
    Name(const QString& message, std::exception_ptr inner) : Base(message, inner) {} \
                                                                                     \
   protected:                                                                        \
    Name(DefaultMessageTag tag, const char* typeName) : Base(tag, typeName) {}       \
  }

// The general error of the application, for failures that no user can cause or mend.
QUORVANE_EXCEPTION_TYPE(ApplicationException, Exception);
// A file or folder operation failed.
QUORVANE_EXCEPTION_TYPE(IOException, Exception);
QUORVANE_EXCEPTION_TYPE(FileNotFoundException, IOException);
// Something other than a regular file stands where one is read or written (a FIFO, a device, a
// socket, or a symbolic link where none is followed); it was left alone.
QUORVANE_EXCEPTION_TYPE(NotARegularFileException, IOException);
// The process lacks the right to a file system object.
QUORVANE_EXCEPTION_TYPE(UnauthorizedAccessException, Exception);
