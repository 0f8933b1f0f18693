// SPDX-License-Identifier: GPL-3.0-or-later
// Global operator new and delete that count allocations, so a benchmark can tell how many a
// frame made. The game runs on one thread; a relaxed atomic keeps the count honest anyway.
#include "Allocations.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};

// The exchange both tests and turns tracing off, so allocations made by backtrace or fprintf
// inside this call return at once instead of recursing. Tracing is turned back on only after the
// stack is printed.
void Trace(std::size_t size) {
    if (!tracing.exchange(false)) return;  // off while printing: the printing allocates too
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "allocation of %zu bytes:\n", size);
    backtrace_symbols_fd(frames, n, 2);
    tracing = true;
}

void* Allocate(std::size_t size) {
    // The count is taken before malloc is tried, so nothrow calls that end up returning null are
    // counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    Trace(size);
    // A zero-byte request still gets a distinct non-null block, as operator new must return. A
    // failed malloc becomes bad_alloc, which the nothrow forms below turn into nullptr.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::size_t(align);
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 40 bytes at 32 gives (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t bench::HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
void bench::TraceAllocations(bool on) { tracing = on; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Blocks from malloc and from aligned_alloc are both released by free, so every delete form
// ignores its size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
