#include "platform/ViewHost.h"

#include <utility>

namespace {
DesktopDCFactory& Factory() {
  static DesktopDCFactory factory;
  return factory;
}
}  // namespace

void SetDesktopDCFactory(DesktopDCFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IDeviceContext> GetDesktopDC() {
  return Factory() ? Factory()() : nullptr;
}
