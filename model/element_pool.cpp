/*
 * Hands out and takes back raw storage for small objects by cutting 64 KB chunks into blocks sized
 * in 32-byte steps. An allocation tries the free list of its block size, then the current chunk,
 * then a new chunk; a release pushes the block back on its list. Blocks carry no header, so a
 * release must pass a size of the same class as the allocation did. Under the address sanitizer
 * the same functions go straight to the general allocator.
 */
#include "model/element_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZEFT_ELEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEFT_ELEMENT_POOL 0
#endif
#endif
#ifndef ZEFT_ELEMENT_POOL
#define ZEFT_ELEMENT_POOL 1
#endif

#if ZEFT_ELEMENT_POOL

namespace {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kLargestPooled = 1024;
constexpr std::size_t kClasses = kLargestPooled / kGranule;
constexpr std::size_t kChunkSize = 64 * 1024;

// The link lives in the released block's own first bytes, so free lists cost no extra memory and a
// release overwrites the old contents.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* freeLists[kClasses] = {};
    char* chunkCursor = nullptr;
    std::size_t chunkLeft = 0;
    // Counts whole blocks, not requested sizes: a 40-byte request adds 64. Requests that bypass
    // the pool are not counted.
    std::size_t inUse = 0;
};

Pool& ThePool()
{
    // Never destroyed: elements may be released during static destruction,
    // and the chunks live as long as the program.
    static Pool* pool = new Pool;
    return *pool;
}

// Sizes 1 to 32 give class 0, 33 gives class 1 and 1024 gives 31, the last list. Size 0 would wrap
// around, so callers divert it first.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* AllocateElementStorage(std::size_t size)
{
    if (size == 0 || size > kLargestPooled)
        return ::operator new(size);
    Pool& pool = ThePool();
    const std::size_t cls = ClassOf(size);
    const std::size_t blockSize = (cls + 1) * kGranule;
    pool.inUse += blockSize;
    if (FreeBlock* b = pool.freeLists[cls]) {
        pool.freeLists[cls] = b->next;
        return b;
    }
    if (pool.chunkLeft < blockSize) {
        // The rest of the old chunk goes to the free lists it fits.
        while (pool.chunkLeft >= kGranule) {
            // What is left is a multiple of 32 and smaller than the block wanted, so it fits one
            // list whole: 96 bytes become one block of class 2.
            const std::size_t c = pool.chunkLeft / kGranule - 1;
            const std::size_t s = (c + 1) * kGranule;
            auto* b = reinterpret_cast<FreeBlock*>(pool.chunkCursor);
            b->next = pool.freeLists[c];
            pool.freeLists[c] = b;
            pool.chunkCursor += s;
            pool.chunkLeft -= s;
        }
        void* chunk = ::operator new(kChunkSize);
        pool.chunkCursor = static_cast<char*>(chunk);
        pool.chunkLeft = kChunkSize;
    }
    void* p = pool.chunkCursor;
    pool.chunkCursor += blockSize;
    pool.chunkLeft -= blockSize;
    return p;
}

void ReleaseElementStorage(void* p, std::size_t size)
{
    if (p == nullptr)
        return;
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    Pool& pool = ThePool();
    const std::size_t cls = ClassOf(size);
    pool.inUse -= (cls + 1) * kGranule;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.freeLists[cls];
    pool.freeLists[cls] = b;
}

std::size_t ElementStorageInUse() { return ThePool().inUse; }

#else

void* AllocateElementStorage(std::size_t size) { return ::operator new(size); }

void ReleaseElementStorage(void* p, std::size_t) { ::operator delete(p); }

std::size_t ElementStorageInUse() { return 0; }

#endif
