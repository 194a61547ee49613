#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

namespace test {

// A named element of a window, found by its object name.
template <typename T>
T& Element(const QObject& window, const QString& name) {
  T* element = window.findChild<T*>(name);
  if (element == nullptr) throw std::runtime_error("no element " + name.toStdString());
  return *element;
}

}  // namespace test
