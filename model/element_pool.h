// Storage of element objects: size classes with free lists, kept for the
// life of the program, so that whole-list copies neither pay for the general
// allocator nor fault fresh pages in after every undo step. Sanitizer builds
// use the general allocator so that every element stays checked. Used from
// the one user-interface thread only (no locking).
#pragma once

#include <cstddef>

void* AllocateElementStorage(std::size_t size);
void ReleaseElementStorage(void* p, std::size_t size);
// Bytes handed out and not yet released (0 in sanitizer builds).
std::size_t ElementStorageInUse();
