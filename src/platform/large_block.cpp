// Large zero-filled blocks outside the heap.
#include "platform/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace plat {

void* MapZeroedBlock(std::size_t bytes) {
  // An anonymous private mapping is zero-filled and reserved lazily; no one unmaps it.
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void ZeroMappedBytes(void* block, std::size_t bytes) {
  auto* const first = static_cast<unsigned char*>(block);
  auto* const end = first + bytes;
#if defined(__linux__)
  // Linux refills the pages of a private anonymous mapping with zeros after this
  // (posix_madvise's form, and other systems' madvise, promise nothing of the kind).
  // The part-pages at either end are written instead.
  static const long kPage = sysconf(_SC_PAGESIZE);
  if (kPage > 0) {
    const auto page = static_cast<std::uintptr_t>(kPage);
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(first) + page - 1) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) / page * page;
    auto* const inner = reinterpret_cast<unsigned char*>(from);
    auto* const tail = reinterpret_cast<unsigned char*>(to);
    if (from < to && madvise(inner, to - from, MADV_DONTNEED) == 0) {
      std::memset(first, 0, static_cast<std::size_t>(inner - first));
      std::memset(tail, 0, static_cast<std::size_t>(end - tail));
      return;
    }
  }
#endif
  std::memset(first, 0, bytes);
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
