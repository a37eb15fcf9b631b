// Counts the heap bytes a program holds: every allocation's usable size, added when made and
// taken away when freed. Kept apart from the benchmarks, so that the compiler never sees these
// replacements inlined into their callers.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

std::size_t g_liveBytes = 0;

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) {
    g_liveBytes += malloc_usable_size(p);
    return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  if (p) g_liveBytes -= malloc_usable_size(p);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  ::operator delete(p);
}
