#pragma once
// New settings reach the windows that are open: every server and
// conversation window takes its colours and fonts again (the time-stamp
// switch is read by the views as they paint), and the main bar repaints.
class QWidget;

void ApplySettingsToOpenWindows(QWidget* mainWindow);
