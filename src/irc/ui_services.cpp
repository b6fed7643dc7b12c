/*
 * Resolves the desktop's services: the installed front end when one is set, otherwise one
 * function-static recorder.
 */
#include "irc/ui_services.h"

namespace {
TUIServices* installed = nullptr;
}

TRecordingUIServices& RecordedUIServices() {
  static TRecordingUIServices recorder;
  return recorder;
}

TUIServices& UIServices() { return installed ? *installed : RecordedUIServices(); }

void SetUIServices(TUIServices* services) { installed = services; }
