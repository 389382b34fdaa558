#include "base/Pools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/EditGlobals.h"
#include "platform/ExactMemory.h"

namespace {

constexpr std::uint32_t kTags[PoolAllocator::kClasses] = {8, 16, 24, 32, 64, 128, 256, 512};
constexpr int kElementsPerChunk[PoolAllocator::kClasses] = {341, 204, 146, 113, 60, 31, 15, 7};
// Blocks larger than the biggest class come from the general heap with a tag slot of
// their own, so Free never has to guess what lies in front of a block.
constexpr std::uint32_t kHeapTag = 0xFFFFFFFFu;

void* HeapAlloc(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

std::uint32_t ReadTag(const void* element) {
  std::uint32_t tag;
  std::memcpy(&tag, element, sizeof tag);
  return tag;
}
void WriteTag(void* element, std::uint32_t tag) { std::memcpy(element, &tag, sizeof tag); }
void* NextFree(void* element) {
  void* next;
  std::memcpy(&next, element, sizeof next);
  return next;
}
void SetNextFree(void* element, void* next) { std::memcpy(element, &next, sizeof next); }

}  // namespace

PoolAllocator::PoolAllocator() {
  for (int i = 0; i < kClasses; ++i) {
    SizeClass& c = m_classes[i];
    c.nElements = kElementsPerChunk[i];
    c.nElementSize = int(kTagSlot + kTags[i]);
    c.nChunkSize = c.nElements * c.nElementSize + int(sizeof(PoolChunk));
    c.nChunks = 0;
    c.pHead = nullptr;
  }
}

PoolAllocator::~PoolAllocator() { FreeAll(); }

int PoolAllocator::ClassFor(std::size_t size) {
  for (int i = 0; i < kClasses; ++i)
    if (size <= kTags[i]) return i;
  return -1;
}

void* PoolAllocator::Alloc(std::size_t size) {
  // Fuzz builds take every block from the heap at its own size.
  int index = platform::kExactMemory ? -1 : ClassFor(size);
  if (index < 0) {
    if (size > SIZE_MAX - kTagSlot) throw std::bad_alloc();
    char* block = static_cast<char*>(HeapAlloc(kTagSlot + size));
    WriteTag(block, kHeapTag);
    return block + kTagSlot;
  }
  SizeClass& c = m_classes[index];
  char* element = nullptr;
  for (PoolChunk* chunk = c.pHead; chunk; chunk = chunk->pNext) {
    if (chunk->pFreeHead) {
      element = static_cast<char*>(chunk->pFreeHead);
      chunk->pFreeHead = NextFree(element);
      ++chunk->nInUse;
      break;
    }
  }
  if (!element) {
    auto* chunk = static_cast<PoolChunk*>(HeapAlloc(std::size_t(c.nChunkSize)));
    chunk->nInUse = 1;
    chunk->pPrev = nullptr;
    chunk->pNext = c.pHead;
    if (c.pHead) c.pHead->pPrev = chunk;
    c.pHead = chunk;
    ++c.nChunks;
    char* first = reinterpret_cast<char*>(chunk + 1);
    for (int i = 0; i < c.nElements; ++i) {
      char* e = first + std::size_t(i) * std::size_t(c.nElementSize);
      SetNextFree(e, i + 1 < c.nElements ? e + c.nElementSize : nullptr);
    }
    element = first;
    chunk->pFreeHead = c.nElements > 1 ? first + c.nElementSize : nullptr;
  }
  WriteTag(element, kTags[index]);
  return element + kTagSlot;
}

void PoolAllocator::Free(void* p) {
  if (!p) return;
  char* element = static_cast<char*>(p) - kTagSlot;
  std::uint32_t tag = ReadTag(element);
  int index = -1;
  for (int i = 0; i < kClasses; ++i)
    if (tag == kTags[i]) index = i;
  if (index < 0) {
    std::free(element);
    return;
  }
  SizeClass& c = m_classes[index];
  for (PoolChunk* chunk = c.pHead; chunk; chunk = chunk->pNext) {
    char* start = reinterpret_cast<char*>(chunk);
    if (element <= start || element >= start + c.nChunkSize) continue;
    if (--chunk->nInUse > 0) {
      SetNextFree(element, chunk->pFreeHead);
      chunk->pFreeHead = element;
    } else {
      if (chunk->pPrev) chunk->pPrev->pNext = chunk->pNext;
      else c.pHead = chunk->pNext;
      if (chunk->pNext) chunk->pNext->pPrev = chunk->pPrev;
      --c.nChunks;
      std::free(chunk);
    }
    return;
  }
}

void PoolAllocator::FreeAll() {
  for (int i = kClasses - 1; i >= 0; --i) {
    SizeClass& c = m_classes[i];
    while (c.pHead) {
      PoolChunk* next = c.pHead->pNext;
      std::free(c.pHead);
      c.pHead = next;
    }
    c.nChunks = 0;
  }
}

BlockPool::~BlockPool() { FreeAll(); }

std::uint32_t BlockPool::CapacityOf(const void* payload) {
  return (static_cast<const BlockHeader*>(payload) - 1)->nCapacity;
}

void* BlockPool::Alloc(std::uint32_t n) {
  // Fuzz builds reuse nothing and round nothing (see ExactMemory.h).
  for (BlockHeader* b = platform::kExactMemory ? nullptr : m_pHead; b; b = b->pNext) {
    if (!b->bInUse && b->nCapacity >= n) {
      b->bInUse = 1;
      return b + 1;
    }
  }
  std::uint64_t capacity = platform::kExactMemory
                               ? std::uint64_t(n > 0 ? n : 1)
                               : (std::uint64_t(n) + kGranule - 1) / kGranule * kGranule;
  // The last granule of the 32-bit range rounds to 2^32, which the capacity field cannot
  // hold; recording it as 0 would hand out a block that later fits any request.
  if (capacity > UINT32_MAX) throw std::bad_alloc();
  auto* b = static_cast<BlockHeader*>(HeapAlloc(sizeof(BlockHeader) + capacity));
  b->bInUse = 1;
  b->nCapacity = std::uint32_t(capacity);
  b->pPrev = nullptr;
  b->pNext = m_pHead;
  if (m_pHead) m_pHead->pPrev = b;
  m_pHead = b;
  ++m_nBlocks;
  return b + 1;
}

void BlockPool::Free(void* p) {
  if (!p) return;
  BlockHeader* b = static_cast<BlockHeader*>(p) - 1;
  if (!platform::kExactMemory && m_nBlocks <= 3 && b->nCapacity <= 32768) {
    b->bInUse = 0;
    return;
  }
  if (b->pPrev) b->pPrev->pNext = b->pNext;
  else m_pHead = b->pNext;
  if (b->pNext) b->pNext->pPrev = b->pPrev;
  --m_nBlocks;
  std::free(b);
}

void BlockPool::FreeAll() {
  while (m_pHead) {
    BlockHeader* next = m_pHead->pNext;
    std::free(m_pHead);
    m_pHead = next;
  }
  m_nBlocks = 0;
}

void ByteBuffer::Release() {
  if (pData) theEditGlobals.blockPool.Free(pData);
  pData = nullptr;
}

char* ByteBuffer::Allocate(int n) {
  Release();
  pData = static_cast<char*>(theEditGlobals.blockPool.Alloc(std::uint32_t(n)));
  nLength = nCapacity = pData ? n : 0;
  return pData;
}

char* ByteBuffer::Resize(int n) {
  if (!pData) return Allocate(n);
  if (nCapacity >= n) {
    nLength = n;
    return pData;
  }
  auto* fresh = static_cast<char*>(theEditGlobals.blockPool.Alloc(std::uint32_t(n)));
  if (!fresh) return nullptr;
  if (nLength > 0) std::memcpy(fresh, pData, std::size_t(nLength));
  theEditGlobals.blockPool.Free(pData);
  pData = fresh;
  nLength = nCapacity = n;
  return pData;
}
