#pragma once

#include <QtGlobal>
#include <deque>
#include <numeric>

// A first-in, first-out queue that never holds more than its capacity: adding to a full queue
// drops the oldest elements first.
template <typename T>
class LimitedCapacityQueue {
 public:
  // The capacity is at least 1.
  explicit LimitedCapacityQueue(qint32 capacity) : _capacity(capacity) {}

  qint32 Capacity() const { return _capacity; }
  qint32 Count() const { return static_cast<qint32>(_items.size()); }

  void Enqueue(const T& item) {
    while (Count() >= _capacity) _items.pop_front();
    _items.push_back(item);
  }
  void Clear() { _items.clear(); }
  T Sum() const { return std::accumulate(_items.begin(), _items.end(), T{}); }

  // Oldest first.
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  qint32 _capacity;
  std::deque<T> _items;
};
