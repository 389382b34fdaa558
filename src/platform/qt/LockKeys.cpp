/*
 * Maps a key code to a keyboard indicator name and asks the X server for that indicator's state.
 * The display comes from the running Qt application, and the two Xlib calls are looked up at run
 * time. A failure at any step returns false, so callers cannot tell it from a lock that is off.
 */
#include "platform/qt/LockKeys.h"

#include <dlfcn.h>

#include <QGuiApplication>

#include "platform/Types.h"

namespace qtplatform {
namespace {

// The X library is loaded when first needed, so the program does not depend on it at
// link time and runs unchanged on platforms without it.
struct XkbApi {
  using InternAtomFn = unsigned long (*)(void*, const char*, int);
  using NamedIndicatorFn = int (*)(void*, unsigned long, int*, int*, void*, int*);
  InternAtomFn internAtom = nullptr;
  NamedIndicatorFn namedIndicator = nullptr;

  XkbApi() {
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    internAtom = reinterpret_cast<InternAtomFn>(dlsym(lib, "XInternAtom"));
    namedIndicator = reinterpret_cast<NamedIndicatorFn>(dlsym(lib, "XkbGetNamedIndicator"));
  }
};

void* X11Display() {
#if QT_CONFIG(xcb)
  if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return x11->display();
#endif
  return nullptr;
}

}  // namespace

bool IsLockOn(int vk) {
  const char* name = vk == VK_CAPITAL  ? "Caps Lock"
                     : vk == VK_NUMLOCK ? "Num Lock"
                     : vk == VK_SCROLL  ? "Scroll Lock"
                                        : nullptr;
  if (!name) return false;
  void* display = X11Display();
  if (!display) return false;
  // Built on the first call that has a display, so other platforms never reach dlopen; a failed
  // load is not retried.
  static XkbApi api;
  if (!api.internAtom || !api.namedIndicator) return false;
  // The 1 asks for an existing atom only: an unknown name yields 0 instead of being created on the
  // server.
  unsigned long atom = api.internAtom(display, name, 1);
  if (!atom) return false;
  int index = 0, state = 0, real = 0;
  if (!api.namedIndicator(display, atom, &index, &state, nullptr, &real)) return false;
  return state != 0;
}

}  // namespace qtplatform
