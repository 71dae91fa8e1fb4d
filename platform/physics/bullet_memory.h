#pragma once
// Where the physics library's memory comes from: blocks it frees are kept by size and handed out
// again, so a run that recycles chunks, meets new contact pairs and builds shapes for re-enabled
// colliders settles into reusing what it had, with no call to the system allocator per step.
//
//   tv::UseBulletMemoryPool();   // before the first physics object exists (PhysicsWorld does it)
//
// Blocks up to 64 KiB come in power-of-two sizes from 32 bytes; larger ones (the collision
// configuration's own pools) go to the system allocator as they are. Kept blocks are never given
// back: the memory held is the peak a run needed. Sanitizer builds leave the library's own allocator
// in place so freed memory stays poisoned for the checks.
// Does not: work across threads beyond a lock per call (physics runs on the main thread).

#include <cstddef>

namespace tv {

void UseBulletMemoryPool();

struct BulletMemoryStats {
  size_t pooledBlocks = 0;   // blocks made for the pool so far
  size_t largeBlocks = 0;    // blocks that bypassed it
};
BulletMemoryStats BulletMemory();

}  // namespace tv
