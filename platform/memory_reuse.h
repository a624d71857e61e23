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

// The heap asks the system for huge pages (2 MB instead of 4 KB) for its large blocks when the C
// library is told so in GLIBC_TUNABLES, so that the tables of a big model are faulted in by the
// hundred rather than by the hundred thousand: on the first open of a 200,000-element model that
// halves the time to the first picture. The C library reads that setting only when a process
// starts, so the small `lumiscope` command sets it for the program it starts (StartProgram), and
// the program puts the user's own value back for the programs it runs in turn
// (RemoveHugePagesFromEnvironment). The program never starts itself again.

// Adds the setting to this process's environment, with a note of the user's own value (or of
// there being none), where the system gives huge pages on request only and the user has made no
// choice about them; drops any note found. True when it was added.
bool AddHugePagesToEnvironment();

// Puts back exactly what AddHugePagesToEnvironment changed, as its note says, and drops the note;
// a value changed since is left as it is. True when the value was put back. Call first thing in
// main(), before any thread is started.
bool RemoveHugePagesFromEnvironment();

// Becomes the program (execv) with the setting added where it is wanted, or as this process was
// started when the program cannot be started with it (an environment too large for it). Returns
// only when the program could not be started, with the reason (an errno value).
int StartProgram(const char *program, char *const argv[]);

} // namespace platform
