#pragma once

namespace zilofa {

// Asks the allocator to give large blocks (full-screen frames, backgrounds, scene pictures) back to the
// system as soon as they are freed. By default glibc raises its threshold for such blocks each time one
// is freed, so later ones come from the heap, where a few live small blocks keep the freed space held
// for the rest of the game. Does nothing where the allocator has no such setting.
void returnLargeBlocksWhenFreed();

// Gives the free pages inside the heap back to the system, on a pool thread (it walks every arena,
// which can take a few milliseconds). For moments when much was just let go, such as the pictures of a
// scene that has left the screen; the pictures are made on pool threads, and their arenas would
// otherwise keep the space.
void giveFreeHeapBack();

} // namespace zilofa
