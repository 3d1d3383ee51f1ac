#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The kinds of entries the file dialogs list: Qt's Russian catalogue has no entries for them
// (their context was renamed in Qt 6), so the dialogs would say "Folder" among Russian texts.
class FileKindTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(sourceText, "Folder") == 0) return QStringLiteral("Папка");
        if (qstrcmp(sourceText, "Drive") == 0) return QStringLiteral("Диск");
        if (qstrcmp(sourceText, "File") == 0) return QStringLiteral("Файл");
        if (qstrcmp(sourceText, "%1 File") == 0) return QStringLiteral("Файл %1");
        if (qstrcmp(sourceText, "Alias") == 0) return QStringLiteral("Ссылка");
        if (qstrcmp(sourceText, "Shortcut") == 0) return QStringLiteral("Ярлык");
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallQtTranslations(QCoreApplication& app)
{
    // The MIME database names a file's kind ("изображение JPEG") in the default locale's language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication::installTranslator(new FileKindTexts(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
