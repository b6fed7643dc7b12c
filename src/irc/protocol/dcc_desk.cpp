/*
 * Returns the installed DCC desk, or a single function-static recorder whenever none is installed.
 */
#include "irc/protocol/dcc_desk.h"

namespace {
TDccDesk* installed = nullptr;
}

TRecordingDccDesk& RecordedDccDesk() {
  static TRecordingDccDesk recorder;
  return recorder;
}

TDccDesk& DccDesk() { return installed ? *installed : RecordedDccDesk(); }

void SetDccDesk(TDccDesk* desk) { installed = desk; }
