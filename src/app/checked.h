// CheckedVector and CheckedList: the vector and list that every index in the program goes through. A bad
// index is a fatal error: one report line, bQuit, WM_CLOSE to the main window, and a usable element back so
// that the current frame can finish without touching memory outside the container. The report still names
// them V and L ("err V[i]", "err L[i]"): that text is what the program has always written.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Writes "err V[i] ( count , size )" (kind 'V' or 'L') to the debug log, then as one report line (file
// closed), then sets bQuit and posts WM_CLOSE to hWndMain, in that order.
void ReportBadIndex(char kind, int index, int count, int elementSize);

template <class T, class A = std::allocator<T>>
class CheckedVector : public std::vector<T, A> {
 public:
  using Base = std::vector<T, A>;
  using Base::Base;
  CheckedVector() = default;
  CheckedVector(const Base& other) : Base(other) {}
  CheckedVector(Base&& other) noexcept : Base(std::move(other)) {}

  T& At(int n) {
    if (n >= 0 && static_cast<std::size_t>(n) < this->size()) return (*this)[static_cast<std::size_t>(n)];
    return Bad(n);
  }
  const T& At(int n) const { return const_cast<CheckedVector*>(this)->At(n); }

  // Every element through At; an empty vector is left as it is.
  void Fill(const T& value) {
    for (int i = 0; static_cast<std::size_t>(i) < this->size(); ++i) At(i) = value;
  }

 private:
  [[gnu::cold, gnu::noinline]] T& Bad(int n) {
    ReportBadIndex('V', n, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    // The close is already under way; the frame that asked goes on with element 0, or unwinds.
    if (this->empty()) throw std::out_of_range("invalid vector<T> subscript");
    return this->front();
  }
};

template <class T, class A = std::allocator<T>>
class CheckedList : public std::list<T, A> {
 public:
  using Base = std::list<T, A>;
  using Base::Base;
  CheckedList() = default;
  CheckedList(const Base& other) : Base(other) {}
  CheckedList(Base&& other) noexcept : Base(std::move(other)) {}

  T& At(int n) {
    if (n >= 0 && static_cast<std::size_t>(n) < this->size()) {
      auto it = this->begin();
      for (int i = 0; i < n; ++i) ++it;
      return *it;
    }
    return Bad(n);
  }
  const T& At(int n) const { return const_cast<CheckedList*>(this)->At(n); }

 private:
  [[gnu::cold, gnu::noinline]] T& Bad(int n) {
    ReportBadIndex('L', n, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    return Fallback();
  }

  // The list adds no fields, so the fallback is kept per element type: every failed access returns the
  // same zeroed element, created on the first failure and kept to the end of the program.
  static T& Fallback() {
    static T fallback{};
    return fallback;
  }
};
