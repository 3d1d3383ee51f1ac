#include "SitePage.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

SitePage::SitePage(PageContext& context, SiteBrowserFactory browserFactory)
    : TabPage(context, "FTPTabSheet", QStringLiteral("Связь с сайтом")), browserFactory_(std::move(browserFactory))
{
    auto* layout = new QGridLayout(Sheet());
    auto* jobsLabel = Named(new QLabel(QStringLiteral("Файлы в очереди FTP")), "FTPJobsLabel");
    FTPJobsListBox = Named(new QListWidget, "FTPJobsListBox");

    auto* connection = Named(new QGroupBox(QStringLiteral("Настройки FTP соединения")), "FTPSettingsGroupBox");
    auto* form = new QFormLayout(connection);
    FTPHostEdit = Named(new QLineEdit, "FTPHostEdit");
    FTPUserEdit = Named(new QLineEdit, "FTPUserEdit");
    FTPPasswordEdit = Named(new QLineEdit, "FTPPasswordEdit");
    FTPPasswordEdit->setEchoMode(QLineEdit::Password);
    FTPUserDirEdit = Named(new QLineEdit, "FTPUserDirEdit");
    form->addRow(QStringLiteral("Хост"), FTPHostEdit);
    form->addRow(QStringLiteral("UserName"), FTPUserEdit);
    form->addRow(QStringLiteral("password"), FTPPasswordEdit);
    form->addRow(QStringLiteral("UserDir"), FTPUserDirEdit);

    StartSendBitBtn = Named(new QPushButton(QStringLiteral("Отправить файлы в каталог FTP")), "StartSendBitBtn");
    UpdSpravBitBtn = Named(new QPushButton(QStringLiteral("Обновить справочники")), "UpdSpravBitBtn");
    SendToSiteBitBtn = Named(new QPushButton(QStringLiteral("Добавить проект на сайт")), "SendToSiteBitBtn");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(connection);
    buttons->addWidget(StartSendBitBtn);
    buttons->addWidget(UpdSpravBitBtn);
    buttons->addWidget(SendToSiteBitBtn);
    buttons->addStretch(1);

    FTPStatusBar = Named(new QStatusBar, "FTPStatusBar");
    FTPStatusBar->setSizeGripEnabled(false);

    layout->addWidget(jobsLabel, 0, 0);
    layout->addWidget(FTPJobsListBox, 1, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(FTPStatusBar, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
}
