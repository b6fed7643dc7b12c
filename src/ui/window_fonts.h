#pragma once
// The font of a window kind as the settings give it, on this desktop.
#include <QFont>

struct TFontSpec;

QFont WindowFont(int kind);
// A stored font name and size as a font of this desktop.
QFont FontFromSpec(const TFontSpec& spec);
