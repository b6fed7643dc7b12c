#pragma once
// The font of a window kind as the settings give it, on this desktop.
#include <QFont>

QFont WindowFont(int kind);
