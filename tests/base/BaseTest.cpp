// The shared edit state as a whole: what a scheme takes from the shared pools it gives
// back, pool blocks keep what is written into them while others come and go, a work
// buffer is released on every path, and the lead-byte table agrees with the code page.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "base/Pools.h"
#include "base/TypeInfo.h"
#include "platform/CodePage.h"

namespace {

// Blocks in use across every size class of a pool.
int BlocksInUse(const PoolAllocator& pool) {
  int n = 0;
  for (int c = 0; c < PoolAllocator::kClasses; ++c)
    for (const PoolAllocator::PoolChunk* k = pool.Class(c).pHead; k; k = k->pNext) n += k->nInUse;
  return n;
}

}  // namespace

TEST(SharedPools, ASchemeGivesBackEveryBlockItTook) {
  const int before = BlocksInUse(theEditGlobals.pool);
  {
    auto scheme = std::make_unique<CMyEditTypeInfo>();
    const int cls = scheme->AddKeywordClass(ColorEntry{1, 0x0000FF, "keywords"});
    // Enough keywords to open several chunks in more than one class, one given twice and
    // one longer than a keyword may be.
    for (int i = 0; i < 1500; ++i) scheme->AddKeyword(cls, ("&KEY" + std::to_string(i)).c_str());
    scheme->AddKeyword(cls, "&KEY7");
    scheme->AddKeyword(cls, std::string(400, 'x').c_str());
    scheme->SetMarker(MARK_STRING1, "'", "'");
    scheme->SetMarker(MARK_BLOCKCOMMENT1, "/*", "*/");
    scheme->SetMarker(MARK_BLOCKCOMMENT1, "(*", "*)");  // replaces, frees the first
    EXPECT_EQ(scheme->keywords.count, 1501);
    EXPECT_GT(BlocksInUse(theEditGlobals.pool), before + 1500);
  }
  EXPECT_EQ(BlocksInUse(theEditGlobals.pool), before);
}

TEST(SharedPools, BlocksKeepTheirContentsWhileOthersComeAndGo) {
  PoolAllocator pool;
  struct Held { unsigned char* p; std::size_t size; unsigned char fill; };
  std::vector<Held> held;
  std::mt19937 rng(28);
  const std::size_t sizes[] = {1, 8, 16, 40, 100, 256, 512, 600, 3000};
  for (int step = 0; step < 4000; ++step) {
    if (!held.empty() && rng() % 3 == 0) {
      const std::size_t i = rng() % held.size();
      const Held h = held[i];
      for (std::size_t b = 0; b < h.size; ++b) ASSERT_EQ(h.p[b], h.fill) << "step " << step;
      pool.Free(h.p);
      held[i] = held.back();
      held.pop_back();
    } else {
      const std::size_t size = sizes[rng() % std::size(sizes)];
      auto* p = static_cast<unsigned char*>(pool.Alloc(size));
      ASSERT_NE(p, nullptr);
      const auto fill = static_cast<unsigned char>(step);
      std::memset(p, fill, size);
      held.push_back({p, size, fill});
    }
  }
  for (const Held& h : held) {
    for (std::size_t b = 0; b < h.size; ++b) ASSERT_EQ(h.p[b], h.fill);
    pool.Free(h.p);
  }
  EXPECT_EQ(BlocksInUse(pool), 0);
}

TEST(SharedPools, AWorkBufferIsReleasedWhenAnExceptionLeavesItsScope) {
  const int blocks = theEditGlobals.blockPool.Count();
  ByteBuffer buf;
  const void* taken = nullptr;
  try {
    ScopedBuffer guard(buf);
    taken = buf.Allocate(50000);
    ASSERT_NE(taken, nullptr);
    throw std::runtime_error("parse failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(buf.pData, nullptr);
  // The block stays listed for reuse but is no longer in use, so the next request of the
  // same size is served without growing the pool further.
  ByteBuffer again;
  ScopedBuffer guard(again);
  EXPECT_NE(again.Allocate(50000), nullptr);
  EXPECT_LE(theEditGlobals.blockPool.Count(), blocks + 1);
}

TEST(EditGlobalsTable, LeadBytesAgreeWithTheCodePage) {
  for (int b = 0; b < 256; ++b) {
    const char pair[2] = {char(b), 'A'};
    const bool two = codepage::CharLength(pair, pair + 2) == 2;
    EXPECT_EQ(theEditGlobals.IsLead(BYTE(b)), two) << b;
  }
}
