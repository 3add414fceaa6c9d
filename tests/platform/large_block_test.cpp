#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// Clearing a range of a mapped block zeroes exactly that range, whether it starts and
// ends on page boundaries, inside one page or across several, and the cleared pages
// take new values again.
TEST(LargeBlock, ZeroingClearsExactlyTheRangeAndThePagesStayUsable) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 6 * page;
  auto* block = static_cast<unsigned char*>(plat::MapZeroedBlock(bytes));
  struct Case {
    const char* name;
    std::size_t first;
    std::size_t count;
  };
  const Case cases[] = {
      {"whole pages", page, 2 * page},
      {"inside one page", 10, 100},
      {"across pages, both ends ragged", page - 3, 3 * page + 7},
      {"the whole block", 0, bytes},
      {"nothing", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(block, 0xA5, bytes);
    plat::ZeroMappedBytes(block + c.first, c.count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      const bool inside = i >= c.first && i < c.first + c.count;
      if (block[i] != (inside ? 0 : 0xA5)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
  }
  // An array cleared whole reads zero and fills again.
  auto& numbers = plat::LargeArray<double[3][100000]>();
  numbers[2][99999] = 1.5;
  numbers[0][0] = -2.0;
  plat::ZeroLargeArray(numbers);
  EXPECT_EQ(numbers[2][99999], 0.0);
  EXPECT_EQ(numbers[0][0], 0.0);
  numbers[1][500] = 3.0;
  EXPECT_EQ(numbers[1][500], 3.0);
}

}  // namespace
