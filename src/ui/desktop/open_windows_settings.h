#pragma once
// New settings reach the windows that are open: every server and
// conversation window takes its colours and fonts again (the time-stamp
// switch is read by the views as they paint), the main bar repaints, and the
// input lines follow the spelling's switch and language.
class QWidget;

void ApplySettingsToOpenWindows(QWidget* mainWindow);
