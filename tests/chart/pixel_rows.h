// Rows of chart pixels as lists of x, whatever holds the picture.
#pragma once

#include <vector>

namespace vantora::test {

// x from `from` to `to` (within `width`) for which `matches(x)` holds.
template <class Matches>
std::vector<int> RowWhere(int from, int to, int width, Matches matches) {
  std::vector<int> xs;
  for (int x = from; x <= to && x < width; ++x) {
    if (matches(x)) xs.push_back(x);
  }
  return xs;
}

inline std::vector<int> Range(int first, int last) {
  std::vector<int> xs;
  for (int x = first; x <= last; ++x) xs.push_back(x);
  return xs;
}

inline std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace vantora::test
