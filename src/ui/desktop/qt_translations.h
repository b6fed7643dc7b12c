#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and font
// dialogs) in Italian, from the system's Qt translations.
class QCoreApplication;

// Answers whether Qt's Italian texts were found and installed.
bool InstallQtTranslations(QCoreApplication& app);
