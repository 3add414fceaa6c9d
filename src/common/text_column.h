// A column of many short texts (the timestamps of a million-sample session) kept end
// to end in one buffer, so that a text costs no allocation of its own and the column
// two blocks of memory in all. Any thread, one thread per object.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TextColumn {
 public:
  TextColumn() = default;
  TextColumn(std::initializer_list<std::string_view> texts);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Text i (< size()); valid until the column next changes.
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

  void push_back(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
  }
  // Room for `texts` texts of `bytes` bytes in all.
  void reserve(size_t texts, size_t bytes);
  // The first n texts, or empty texts added up to n.
  void resize(size_t n);
  void swap(TextColumn& other) noexcept;
  bool operator==(const TextColumn&) const = default;

 private:
  std::string bytes_;
  std::vector<size_t> ends_;   // where each text ends in bytes_
};
