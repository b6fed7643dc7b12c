#pragma once
// The font of a window kind as the settings give it, on this desktop.
#include <QFont>

struct TFontSpec;

QFont WindowFont(int kind);
// A stored font name and size as a font of this desktop.
QFont FontFromSpec(const TFontSpec& spec);
// The same font named by the style it has on this desktop ("Book",
// "Regular"...), as a font chooser needs it to preselect that style: given
// none, the chooser falls back to the family's first style, often "Oblique".
QFont FontForChooser(const TFontSpec& spec);
