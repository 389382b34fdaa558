// The engine's two allocators: a size-class pool for the many small blocks of a syntax
// scheme, and a pool of large 16 KB-granule blocks for transient work buffers.
#pragma once
#include <cstddef>
#include <cstdint>

// Small blocks. Each element starts with a tag word naming its class; the caller gets
// the address behind it. On 64-bit the tag occupies a full 8-byte slot so that what the
// caller stores behind it (pointers included) stays aligned.
class PoolAllocator {
 public:
  static constexpr int kClasses = 8;
  static constexpr std::size_t kTagSlot = 8;

  struct PoolChunk {
    int nInUse;
    PoolChunk* pNext;
    PoolChunk* pPrev;
    void* pFreeHead;
  };
  struct SizeClass {
    int nElements;      // elements per chunk
    int nElementSize;   // tag slot + payload
    int nChunkSize;     // header + elements
    int nChunks;
    PoolChunk* pHead;
  };

  PoolAllocator();
  ~PoolAllocator();
  PoolAllocator(const PoolAllocator&) = delete;
  PoolAllocator& operator=(const PoolAllocator&) = delete;

  void* Alloc(std::size_t size);
  void Free(void* p);
  void FreeAll();

  // Index (0-7) of the class serving `size`, or -1 for the general heap.
  static int ClassFor(std::size_t size);
  const SizeClass& Class(int index) const { return m_classes[index]; }

 private:
  SizeClass m_classes[kClasses];
};

// Large blocks rounded to 16 KB. Free blocks stay listed for reuse (first fit).
class BlockPool {
 public:
  static constexpr std::uint32_t kGranule = 16384;

  struct BlockHeader {
    int bInUse;
    std::uint32_t nCapacity;
    BlockHeader* pNext;
    BlockHeader* pPrev;
    std::uint64_t pad;  // keeps the payload 16-byte aligned
  };

  BlockPool() = default;
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* Alloc(std::uint32_t n);
  void Free(void* p);
  void FreeAll();

  int Count() const { return m_nBlocks; }
  const BlockHeader* Head() const { return m_pHead; }
  static std::uint32_t CapacityOf(const void* payload);

 private:
  BlockHeader* m_pHead = nullptr;
  int m_nBlocks = 0;
};

// A growable work buffer on the BlockPool. A plain value: whoever declares it releases it
// (ScopedBuffer does that on every path).
struct ByteBuffer {
  int nLength = 0;
  int nCapacity = 0;
  char* pData = nullptr;

  void Release();
  char* Allocate(int n);
  char* Resize(int n);
};

// Releases a ByteBuffer when the scope ends, also when an exception passes.
class ScopedBuffer {
 public:
  explicit ScopedBuffer(ByteBuffer& b) : m_buf(b) {}
  ~ScopedBuffer() { m_buf.Release(); }
  ScopedBuffer(const ScopedBuffer&) = delete;
  ScopedBuffer& operator=(const ScopedBuffer&) = delete;

 private:
  ByteBuffer& m_buf;
};
