#pragma once
// Qt's own texts (the standard buttons "Cancel", "Yes", "No"..., the file dialogs) in Russian,
// from the translations installed with Qt and a few words they lack; the default locale is
// Russian, so that the MIME database names file kinds in Russian too.

class QCoreApplication;

// False when Qt's Russian translations are not installed; the texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);

// Qt's system locale Russian, so that the file dialogs write dates and sizes the Russian way on
// any machine. Before the application: Qt reads the locale from the environment once, at its
// first use. The environment and the C library's locale are left as they were, for the
// programs the workbench starts.
void UseRussianSystemLocale();
