// Zero-filled storage for the program's large sample arrays (runs, traces, records,
// histories: several megabytes each, about 260 MB in all). The blocks are mapped
// outside the heap and the data segment, for the life of the process: the system
// hands out their pages untouched, so they cost memory only as they fill, and the
// leak checker of the test builds does not read hundreds of megabytes of numbers at
// every process end (it looks for pointers in the data segment and in heap blocks,
// and these arrays hold none).
#pragma once
#include <cstddef>

namespace plat {

// A zero-filled block of `bytes` bytes (> 0) that lives until the process ends.
// Failure: std::bad_alloc (at start-up, before any window exists). Any thread.
void* MapZeroedBlock(std::size_t bytes);

// The array type Array (e.g. double[2][1000]) in a block of its own, for the
// definition of a large global: `double (&TraceX)[A][B] = plat::LargeArray<double[A][B]>();`.
// Only for arrays of numbers: the leak checker does not look into the block.
template <typename Array>
Array& LargeArray() {
  return *static_cast<Array*>(MapZeroedBlock(sizeof(Array)));
}

// Gives the `bytes` bytes at `block`, which lie inside a block of MapZeroedBlock, the
// value zero again. The whole pages among them go back to the system, which hands
// them out zero-filled when next touched, so a cleared array costs no memory and no
// writing until it fills again. Thread: the one that owns the block's contents.
void ZeroMappedBytes(void* block, std::size_t bytes);

// ZeroMappedBytes over a whole array of LargeArray.
template <typename Array>
void ZeroLargeArray(Array& array) {
  ZeroMappedBytes(&array, sizeof(Array));
}

// A zero-filled block mapped as above but owned: moved, never copied, and given back to
// the system when its owner goes (for storage handed from one owner to the next, such
// as a full record passed to the thread that writes it). An empty block (default or
// moved from) holds nothing. Failure to map: std::bad_alloc. One owner at a time.
class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  explicit ZeroedBlock(std::size_t bytes);
  ~ZeroedBlock();
  ZeroedBlock(ZeroedBlock&& other) noexcept;
  ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;

  template <typename T>
  T* As() const {
    return static_cast<T*>(data_);
  }

 private:
  void* data_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace plat
