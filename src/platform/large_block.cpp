// Large zero-filled blocks outside the heap.
#include "platform/large_block.h"

#include <sys/mman.h>

#include <new>

namespace plat {

void* MapZeroedBlock(std::size_t bytes) {
  // An anonymous private mapping is zero-filled and reserved lazily; no one unmaps it.
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

ZeroedBlock::ZeroedBlock(std::size_t bytes) : data_(MapZeroedBlock(bytes)), bytes_(bytes) {}

ZeroedBlock::~ZeroedBlock() {
  if (data_ != nullptr) munmap(data_, bytes_);
}

ZeroedBlock::ZeroedBlock(ZeroedBlock&& other) noexcept : data_(other.data_), bytes_(other.bytes_) {
  other.data_ = nullptr;
  other.bytes_ = 0;
}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) munmap(data_, bytes_);
    data_ = other.data_;
    bytes_ = other.bytes_;
    other.data_ = nullptr;
    other.bytes_ = 0;
  }
  return *this;
}

}  // namespace plat
