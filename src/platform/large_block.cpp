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

}  // namespace plat
