#pragma once

// How the program's heap treats large blocks: a model of a million elements is held in tables of
// a hundred megabytes and more, and opening the next model needs the same tables again.

namespace platform {

// Large blocks are taken from the heap and freed memory stays there for the next request
// instead of going back to the system: a model opened after another one reuses the pages the
// first one had, rather than faulting in (and having the system zero) fresh ones. Call once at
// start. Does nothing where the C library offers no such setting.
void KeepFreedMemoryForReuse();

} // namespace platform
