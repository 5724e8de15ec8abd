// V and L: the vector and list that every index in the program goes through. A bad index is a fatal
// error: one report line, bQuit, WM_CLOSE to the main window, and a usable element back so that the
// current frame can finish without touching memory outside the container.
#pragma once

#include <list>
#include <stdexcept>
#include <vector>

// Writes "err V[i] ( count , size )" (or L) to the debug log and the report, sets bQuit, posts WM_CLOSE.
void ReportBadIndex(char kind, int index, int count, int elementSize);

template <class T, class A = std::allocator<T>>
class V : public std::vector<T, A> {
 public:
  using std::vector<T, A>::vector;

  T& At(int n) {
    if (n >= 0 && static_cast<std::size_t>(n) < this->size()) return (*this)[static_cast<std::size_t>(n)];
    return Bad(n);
  }
  const T& At(int n) const { return const_cast<V*>(this)->At(n); }

  void Fill(const T& value) {
    for (int i = 0; static_cast<std::size_t>(i) < this->size(); ++i) At(i) = value;
  }

 private:
  T& Bad(int n) {
    ReportBadIndex('V', n, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    if (this->empty()) throw std::out_of_range("invalid vector<T> subscript");
    return this->front();
  }
};

template <class T, class A = std::allocator<T>>
class L : public std::list<T, A> {
 public:
  using std::list<T, A>::list;

  T& At(int n) {
    if (n >= 0 && static_cast<std::size_t>(n) < this->size()) {
      auto it = this->begin();
      for (int i = 0; i < n; ++i) ++it;
      return *it;
    }
    ReportBadIndex('L', n, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    return Fallback();
  }

 private:
  // One fallback element per element type, created on the first failed access and kept to the end.
  static T& Fallback() {
    static T fallback{};
    return fallback;
  }
};
