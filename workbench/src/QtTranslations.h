#pragma once
// Qt's own texts (the standard buttons "Cancel", "Yes", "No"...) in Russian, from the
// translations installed with Qt.

class QCoreApplication;

// False when Qt's Russian translations are not installed; the texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);
