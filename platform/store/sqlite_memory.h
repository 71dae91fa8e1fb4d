#pragma once
// Where SQLite's memory comes from in the game: blocks it frees are kept by size and handed out again,
// so the store's writer, committing a batch of saves each frame they come, settles into reusing what
// it had instead of calling the system allocator per commit.
//
//   tv::UseSqliteMemoryPool();   // before the first SQLite call of the process (KvStore::Open does it)
//
// Blocks up to 64 KiB come in power-of-two sizes from 32 bytes; larger ones (the page cache's bulk
// allocation) go to the system allocator as they are. Kept blocks are never given back: the memory
// held is the peak the store needed (a few hundred KiB for a profile). Sanitizer builds keep SQLite's
// own allocator so freed memory stays poisoned for the checks.
// Does not: take effect once SQLite has started (it answers false and SQLite keeps its allocator), or
// pool memory for another program (the server keeps SQLite's own).

namespace tv {

// True when SQLite takes its memory from the pool (now or since an earlier call).
bool UseSqliteMemoryPool();

}  // namespace tv
