// Whether the engine's own allocators hand out exactly what is asked. Normal builds round
// (page-sized scratch memory, 64 KB and 32 KB text blocks, 16 KB work buffers, spare line
// and undo records) because that is what makes them fast; but an overrun into the rounded
// part is invisible to the address checker. Fuzz builds define SCORCHPAD_EXACT_MEMORY so
// that every such overrun lands outside its allocation and is reported at once.
#pragma once

namespace platform {

#ifdef SCORCHPAD_EXACT_MEMORY
inline constexpr bool kExactMemory = true;
#else
inline constexpr bool kExactMemory = false;
#endif

}  // namespace platform
