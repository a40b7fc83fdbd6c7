#pragma once

namespace dk {

// Clears the upper halves of the processor's vector registers on the calling
// thread (x86's VZEROUPPER, where the processor has AVX; nothing elsewhere).
// Code that returns with them still in use, as some of the window toolkit's
// drawing does, makes every later SSE instruction of ours wait on them:
// reading a list in the window ran about a third slower than the same read
// in dklist until this was called first. Long work that starts right after
// the window drew calls it.
void ClearVectorUpperHalves();

} // namespace dk
