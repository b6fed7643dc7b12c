#include "irc/window_factory.h"

namespace {
TWindowFactory* installed = nullptr;
}

TWindowFactory& WindowFactory() {
  static TWindowFactory plain;
  return installed ? *installed : plain;
}

void SetWindowFactory(TWindowFactory* factory) { installed = factory; }
