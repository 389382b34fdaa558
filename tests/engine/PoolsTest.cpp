#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/EditGlobals.h"
#include "base/Pools.h"

TEST(PoolAllocator, RequestSizesChooseTheSmallestClassThatFits) {
  struct Case { std::size_t size; int cls; };
  const Case cases[] = {{0, 0}, {8, 0}, {9, 1}, {24, 2}, {33, 4}, {256, 6}, {257, 7}, {512, 7},
                        {513, -1}};
  for (const Case& c : cases) EXPECT_EQ(PoolAllocator::ClassFor(c.size), c.cls) << c.size;
}

TEST(PoolAllocator, ChunksOpenWhenFullAndCloseWhenEmpty) {
  PoolAllocator pool;
  const int perChunk = pool.Class(0).nElements;
  ASSERT_EQ(perChunk, 341);
  std::vector<void*> blocks;
  for (int i = 0; i < perChunk; ++i) blocks.push_back(pool.Alloc(8));
  EXPECT_EQ(pool.Class(0).nChunks, 1);
  void* extra = pool.Alloc(8);  // the 342nd
  EXPECT_EQ(pool.Class(0).nChunks, 2);
  pool.Free(extra);
  EXPECT_EQ(pool.Class(0).nChunks, 1);
  for (void* p : blocks) pool.Free(p);
  EXPECT_EQ(pool.Class(0).nChunks, 0);
  EXPECT_EQ(pool.Class(0).pHead, nullptr);
}

TEST(PoolAllocator, HandsOutInAddressOrderAndReusesNewestFreedFirst) {
  PoolAllocator pool;
  char* a = static_cast<char*>(pool.Alloc(16));
  char* b = static_cast<char*>(pool.Alloc(16));
  char* c = static_cast<char*>(pool.Alloc(16));
  EXPECT_EQ(b - a, pool.Class(1).nElementSize);
  EXPECT_EQ(c - b, pool.Class(1).nElementSize);
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Alloc(16), b);
  EXPECT_EQ(pool.Alloc(16), a);
  EXPECT_EQ(pool.Alloc(16), c + pool.Class(1).nElementSize);  // then the untouched rest
}

TEST(PoolAllocator, EveryBlockCanHoldPointers) {
  PoolAllocator pool;
  for (std::size_t size : {0, 1, 8, 9, 24, 33, 200, 512, 513, 4000}) {
    void* p = pool.Alloc(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u) << size;
    pool.Free(p);
  }
  EXPECT_THROW(pool.Alloc(SIZE_MAX), std::bad_alloc);  // tag slot plus size would wrap
}

TEST(PoolAllocator, LargeBlocksAndNullAndForeignPointersAreSafe) {
  PoolAllocator pool;
  void* big = pool.Alloc(4000);
  std::memset(big, 0x5A, 4000);
  pool.Free(big);
  pool.Free(nullptr);
  // An element whose class holds no chunk containing it is ignored.
  PoolAllocator other;
  void* p = other.Alloc(24);
  pool.Free(p);
  EXPECT_EQ(other.Class(2).nChunks, 1);
  other.Free(p);
  EXPECT_EQ(other.Class(2).nChunks, 0);
}

TEST(BlockPool, CapacitiesAreRoundedToTheGranule) {
  BlockPool pool;
  struct Case { std::uint32_t request, capacity; };
  const Case cases[] = {{1, 16384}, {16384, 16384}, {16385, 32768}, {40000, 49152}};
  for (const Case& c : cases) {
    void* p = pool.Alloc(c.request);
    EXPECT_EQ(BlockPool::CapacityOf(p), c.capacity) << c.request;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << c.request;
  }
  // The last granule of the 32-bit range would round to 2^32: no capacity can record it.
  EXPECT_THROW(pool.Alloc(UINT32_MAX), std::bad_alloc);
  // Zero asks for nothing and still gets a block of its own.
  EXPECT_EQ(BlockPool::CapacityOf(pool.Alloc(0)), 0u);
}

TEST(BlockPool, CachesUpToThreeSmallBlocksFirstFit) {
  BlockPool pool;
  void* big = pool.Alloc(20000);  // 32768
  pool.Free(big);                 // cached: one block in the pool
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.Alloc(100), big);  // first free block large enough, not best fit

  void* a = pool.Alloc(1);
  void* b = pool.Alloc(1);
  void* c = pool.Alloc(1);
  EXPECT_EQ(pool.Count(), 4);
  pool.Free(a);  // four blocks: deleted
  EXPECT_EQ(pool.Count(), 3);
  pool.Free(b);  // three blocks, small: cached
  EXPECT_EQ(pool.Count(), 3);
  pool.Free(c);
  pool.Free(big);
  EXPECT_EQ(pool.Count(), 3);

  BlockPool lone;
  lone.Free(lone.Alloc(49152));  // too large to cache even when alone
  EXPECT_EQ(lone.Count(), 0);
}

TEST(ByteBuffer, ResizeKeepsContentsAndNeverShrinks) {
  ByteBuffer buf;
  ScopedBuffer guard(buf);
  char* p = buf.Allocate(10);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "0123456789", 10);
  EXPECT_EQ(buf.Resize(4), p);
  EXPECT_EQ(buf.nLength, 4);
  EXPECT_EQ(buf.nCapacity, 10);
  char* q = buf.Resize(40000);  // past the requested size: a new block
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "0123", 4), 0);
  EXPECT_EQ(buf.nLength, 40000);
  EXPECT_EQ(buf.nCapacity, 40000);
  buf.Release();
  EXPECT_EQ(buf.pData, nullptr);
  EXPECT_EQ(buf.nLength, 40000);  // Release keeps the sizes
}

TEST(EditGlobals, StartsWithTheDocumentedState) {
  const EditGlobals& g = theEditGlobals;
  EXPECT_EQ(g.nLineGap, 10);
  EXPECT_EQ(g.nMinMargin, 5);
  EXPECT_EQ(g.nLineHeight, 0);
  EXPECT_EQ(g.hMetricsFont, nullptr);
  EXPECT_NE(g.hCursorArrow, nullptr);
  EXPECT_NE(g.hCursorIBeam, nullptr);
  EXPECT_NE(g.hCursorCross, nullptr);
  EXPECT_EQ(g.defaultScheme.syntaxColoring, 0);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(g.leadByte[b] != 0, b >= 0x81 && b <= 0xFE) << b;
}
