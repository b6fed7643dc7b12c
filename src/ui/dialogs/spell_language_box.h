#pragma once
// "Lingua" of the spelling in the options: the installed Hunspell
// dictionaries by their languages' own names, each holding its language
// code ("it_IT") as item data, Italian first. With no dictionary installed
// the box is empty and says so.
class QComboBox;
class QWidget;

QComboBox* NewSpellLanguageBox(QWidget* parent);
