#pragma once

// How the program's heap treats large blocks: a model of a million elements is held in tables of
// a hundred megabytes and more, and opening the next model needs the same tables again.

namespace platform {

// Large blocks are taken from the heap and freed memory stays there for the next request
// instead of going back to the system: a model opened after another one reuses the pages the
// first one had, rather than faulting in (and having the system zero) fresh ones. Call once at
// start. Does nothing where the C library offers no such setting.
void KeepFreedMemoryForReuse();

// Maps the first pages of the heap, those below its first 2 MB boundary that can never lie in a
// huge page, in one request rather than one fault each. Call once at start, after
// KeepFreedMemoryForReuse; does nothing once the heap has grown past 16 MB.
void FillTheHeapsSmallPages();

// Makes the heap ask the system for huge pages (2 MB instead of 4 KB) for its large blocks, so
// that the tables of a big model are faulted in by the hundred rather than by the hundred
// thousand: on the first open of a 200,000-element model that halves the time to the first
// picture. The C library takes that setting only when a process starts, so where the system
// gives huge pages on request only, the program is started again at once, in the same process,
// with the setting added to its environment; the second start puts the environment back as it
// was, so that programs it runs later do not inherit the setting. Call first thing in main(),
// before any thread is started. Returns only if the program goes on in this process (the
// setting is in force, not needed, or could not be made).
void UseHugePagesForTheHeap(char **argv);

// For a start of the program from another process (the `lumiscope` command, which loads nothing
// but the C library, so that the program is loaded only once): adds the setting to this
// process's environment, with a note of what it was, when the program would otherwise start
// itself again for it. True when it was added; the program then puts the environment back.
bool AddHugePagesToEnvironment();

// Puts back the environment AddHugePagesToEnvironment changed (a start that failed).
void RemoveHugePagesFromEnvironment();

} // namespace platform
