// The process's free heap handed back to the system. glibc's malloc keeps
// what a program frees for its next allocations: the buffers a music track
// is synthesised in, the builders of a level's meshes, the level before,
// spread over an arena per thread that ever allocated (the start-up workers,
// the GL driver's threads). Resident memory then stays near the highest it
// has been. Trimming returns the free pages; what is in use stays put. It
// walks every arena, so it belongs at a level change or after a big job,
// never in every frame.
#pragma once

namespace platform {

// Returns the free pages of every malloc arena to the system, on a helper
// thread (the caller does not wait for it); nothing where the C library has
// no such call (the web build's heap never shrinks).
void ReturnFreeHeap();

}  // namespace platform
