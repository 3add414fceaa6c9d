// The column of texts.
#include "common/text_column.h"

// Fills, cuts and extends the column so that its last end offset stays equal to the byte count.
TextColumn::TextColumn(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

void TextColumn::reserve(size_t texts, size_t bytes) {
  ends_.reserve(texts);
  bytes_.reserve(bytes);
}

void TextColumn::resize(size_t n) {
  if (n < ends_.size()) {
    bytes_.resize(n == 0 ? 0 : ends_[n - 1]);
    ends_.resize(n);
  } else {
    // Repeating the current byte count as the end makes the added texts empty.
    ends_.resize(n, bytes_.size());
  }
}

void TextColumn::swap(TextColumn& other) noexcept {
  bytes_.swap(other.bytes_);
  ends_.swap(other.ends_);
}
