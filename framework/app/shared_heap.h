#pragma once

// Worker threads and the interface thread allocate from one heap.
//
// By default the C library gives each thread that allocates its own heap (an "arena"), up to
// eight per core. Blocks freed in one thread's heap are kept there (the program keeps freed
// memory for reuse, see platform::KeepFreedMemoryForReuse) and are not handed to the others:
// every slice worker of a stage switch and every stage-file converter then holds its own
// resident copy of the buffers it once needed, and the peak grows with the number of cores.
// With one heap a block freed by any thread serves the next request of any other.

namespace framework {

// Call once at start, before worker threads allocate (threads that already have a heap of
// their own keep it). Does nothing where the C library offers no such setting.
void ShareOneHeapAcrossThreads();

} // namespace framework
