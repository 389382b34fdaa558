// Whether Caps Lock, Num Lock or Scroll Lock is on. The toolkit does not say; on X11 the
// keyboard extension does. Elsewhere (and offscreen) every lock reads as off.
#pragma once

namespace qtplatform {
bool IsLockOn(int vk);  // VK_CAPITAL, VK_NUMLOCK or VK_SCROLL
}
