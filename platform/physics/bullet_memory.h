#pragma once
// Where the physics library's memory comes from: blocks it frees are kept by size and handed out
// again, so a run that recycles chunks, meets new contact pairs and builds shapes for re-enabled
// colliders settles into reusing what it had, with no call to the system allocator per step.
//
//   tv::UseBulletMemoryPool();   // before the first physics object exists (PhysicsWorld does it)
//   tv::ReserveBulletMemory();   // at load, once the level's bodies exist: room to grow in the run
//
// Blocks up to 64 KiB come in power-of-two sizes from 32 bytes; larger ones (the collision
// configuration's own pools) go to the system allocator as they are. Kept blocks are never given
// back: the memory held is the peak a run needed. Sanitizer builds leave the library's own allocator
// in place so freed memory stays poisoned for the checks.
// Does not: work across threads beyond a lock per call (physics runs on the main thread).

#include <cstddef>

namespace tv {

void UseBulletMemoryPool();
// Makes free blocks now, so each pooled size holds twice as many free blocks as are in use (and a
// few more of each small size), at most `budgetBytes` in all: the run that follows the load (more chunks shown,
// obstacles armed, new contact pairs) takes those instead of reaching the system allocator. Answers
// the bytes it made.
size_t ReserveBulletMemory(size_t budgetBytes = 8u << 20);

struct BulletMemoryStats {
  size_t pooledBlocks = 0;   // blocks made for the pool so far
  size_t largeBlocks = 0;    // blocks that bypassed it
  size_t inUseBlocks = 0;    // pooled blocks handed out and not given back
  size_t freeBlocks = 0;     // pooled blocks waiting to be handed out
};
BulletMemoryStats BulletMemory();

}  // namespace tv
