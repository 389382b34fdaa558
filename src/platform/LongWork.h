// What long work on the open document needs from the program around it: a place to report
// how far it got (which may ask it to stop), and giving back memory it is done with.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/MappedMemory.h"

namespace platform {

// Receives progress 1 ... 100 of long work (laying a huge file out for word wrap); 100
// always comes last. Answering true asks the work to stop, and the document stays as it
// was before it began. Without a receiver nothing is shown and nothing stops.
using ProgressReceiver = std::function<bool(int percent)>;
// Installs a receiver (an empty one removes it); returns the one it replaces.
ProgressReceiver SetProgressReceiver(ProgressReceiver receiver);
bool ReportProgress(int percent);

// Gives the whole pages within bytes [from, to) of a mapping back to the system while the
// rest stays mapped; they read as zeros afterwards. For a reader done with the start of a
// large copy, so that the copy and what it was turned into are not held at once.
void DiscardPages(Mapping& m, std::size_t from, std::size_t to);

}  // namespace platform
