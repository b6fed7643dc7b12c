/*
 * One recorder, built on the first call and shared by every caller.
 */
#include "irc/desktop_port/recording_ui_services.h"

TRecordingUIServices& RecordedUIServices() {
  static TRecordingUIServices recorder;
  return recorder;
}
