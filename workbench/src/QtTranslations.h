#pragma once
// Qt's own texts (the standard buttons "Cancel", "Yes", "No"..., the file dialogs) in Russian,
// from the translations installed with Qt and a few words they lack; the default locale is
// Russian, so that the MIME database names file kinds in Russian too.

class QCoreApplication;

// False when Qt's Russian translations are not installed; the texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);
