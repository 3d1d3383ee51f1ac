/*
 * Modal dialog for downloading the reference lists. The constructor builds the edits and then
 * calls FormCreate to fill them from LoadSiteSettings. GetDataButtonClick copies the edits into a
 * SiteSettings and runs UpdateReferenceLists on a std::thread. Status and progress come back as
 * queued calls, while a local event loop spins until the worker's done flag is set. One shared
 * atomic flag per run is set by closeEvent, reject and the destructor, and the transfer's
 * cancelled callback reads it.
 */
#include "SiteWorkForm.h"

#include "Cp1251Text.h"
#include "Dialogs.h"
#include "site/UpdateReferenceLists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>
#include <thread>

TSiteWorkForm::TSiteWorkForm(QWidget* parent, Dialogs& dialogs, std::string databaseFolder)
    : QDialog(parent), dialogs_(dialogs), databaseFolder_(std::move(databaseFolder))
{
    setObjectName(QStringLiteral("SiteWorkForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Makes a named line edit owned by the dialog and adds it to the form with its label;
    // findChild and tests locate the edits by these names.
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    AuthorSprEdit = edit("AuthorSprEdit", QStringLiteral("URL справочника авторов"));
    SeriesSprEdit = edit("SeriesSprEdit", QStringLiteral("URL справочника серий"));
    GenresSprEdit = edit("GenresSprEdit", QStringLiteral("URL справочника жанров"));
    ProxyCB = new QCheckBox(QStringLiteral("Использовать proxy-сервер"), this);
    ProxyCB->setObjectName(QStringLiteral("ProxyCB"));
    form->addRow(ProxyCB);
    ProxyIPEdit = edit("ProxyIPEdit", QStringLiteral("Адрес"));
    ProxyPortEdit = edit("ProxyPortEdit", QStringLiteral("Порт"));
    layout->addLayout(form);
    GetDataButton = new QPushButton(QStringLiteral("Получить данные"), this);
    GetDataButton->setObjectName(QStringLiteral("GetDataButton"));
    layout->addWidget(GetDataButton);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    resize(520, 260);
    connect(GetDataButton, &QPushButton::clicked, this, [this] { GetDataButtonClick(); });
    // FormCreate runs last because it writes into the edits and the checkbox made above.
    FormCreate();
}

TSiteWorkForm::~TSiteWorkForm()
{
    // The flag is shared with the worker's transfer callback, so it outlives the dialog, and
    // setting it tells a download still running to stop.
    if (cancelled_) *cancelled_ = true;
}

void TSiteWorkForm::FormCreate()
{
    folio::SiteSettings s;
    try {
        s = folio::LoadSiteSettings(databaseFolder_);
    } catch (const std::exception& e) {
        // After a failed load the error is shown and s keeps its default values, which the edits
        // then show.
        dialogs_.ShowError(this, QString::fromUtf8(e.what()));
    }
    AuthorSprEdit->setText(FromCp1251(s.authorUrl));
    SeriesSprEdit->setText(FromCp1251(s.seriesUrl));
    GenresSprEdit->setText(FromCp1251(s.genresUrl));
    ProxyCB->setChecked(s.proxyEnabled);
    ProxyIPEdit->setText(FromCp1251(s.proxyHost));
    ProxyPortEdit->setText(FromCp1251(s.proxyPort));
    // The title ends with the site derived from the author list's address.
    setWindowTitle(QStringLiteral("Взаимодействие с сайтом ") + FromCp1251(folio::SiteOf(s.authorUrl)));
}

void TSiteWorkForm::GetDataButtonClick()
{
    // busy_ blocks re-entry, since the event loop below keeps delivering events while the worker
    // runs.
    if (busy_) return;
    folio::SiteSettings site;
    site.authorUrl = ToCp1251(AuthorSprEdit->text());
    site.seriesUrl = ToCp1251(SeriesSprEdit->text());
    site.genresUrl = ToCp1251(GenresSprEdit->text());
    site.proxyEnabled = ProxyCB->isChecked();
    site.proxyHost = ToCp1251(ProxyIPEdit->text());
    site.proxyPort = ToCp1251(ProxyPortEdit->text());

    busy_ = true;
    GetDataButton->setEnabled(false);
    ProgressBar1->setValue(0);
    // A fresh flag for each run. cancelled_ lets close, reject and the destructor reach it, and
    // the local copy keeps it alive for the checks after the wait.
    auto cancelled = cancelled_ = std::make_shared<std::atomic<bool>>(false);
    folio::HttpGetOptions transfer = transfer_;
    transfer.cancelled = [cancelled] { return cancelled->load(); };

    // The worker reports through queued calls, run on this window's thread; the window
    // outlives the worker (this handler waits for it).
    QPointer<TSiteWorkForm> self(this);
    folio::UpdateListsEvents events;
    // The worker calls these from its own thread. Each one posts a lambda to this object with
    // Qt::QueuedConnection, so the widgets change only on the dialog's thread.
    events.status = [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { StatusBar1->showMessage(QString::fromStdString(text)); }, Qt::QueuedConnection);
    };
    events.progressRange = [this](int max) {
        QMetaObject::invokeMethod(
            this,
            [this, max] {
                ProgressBar1->setRange(0, max);
                ProgressBar1->setValue(0);
            },
            Qt::QueuedConnection);
    };
    events.progress = [this](int position) {
        QMetaObject::invokeMethod(this, [this, position] { ProgressBar1->setValue(position); }, Qt::QueuedConnection);
    };

    // Shared with the worker through a shared_ptr. done is set only after result or failure has
    // been written, and the loop below reads them only after seeing it.
    struct Outcome {
        folio::UpdateListsResult result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
    };
    auto outcome = std::make_shared<Outcome>();
    // The worker gets copies of the folder, the site, the events and the transfer options, so it
    // reads no member of the dialog.
    const std::string db = databaseFolder_;
    std::thread worker([outcome, site, db, events, transfer] {
        try {
            outcome->result = folio::UpdateReferenceLists(site, db, events, transfer);
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        outcome->done = true;
    });
    QEventLoop wait;
    // Each pass waits for events for at most 50 ms, so done is checked at least that often while
    // the dialog still repaints and takes a close.
    while (!outcome->done) {
        wait.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    worker.join();
    QCoreApplication::sendPostedEvents(this); // the last status and progress
    // If the dialog was deleted during the wait, no member is touched any more.
    if (!self) return;
    busy_ = false;
    GetDataButton->setEnabled(true);
    // A cancelled run reports nothing and leaves the dialog as it is.
    if (*cancelled) return;
    // A worker exception is rethrown here. Only one derived from std::exception is shown to the
    // editor; any other leaves this method.
    if (outcome->failure) {
        try {
            std::rethrow_exception(outcome->failure);
        } catch (const std::exception& e) {
            dialogs_.ShowError(this, QString::fromUtf8(e.what()));
        }
        return;
    }
    // Example: empty detail gives just kConnectionErrorMessage, while detail "x" appends ": x".
    // The dialog stays open for a retry.
    if (!outcome->result.complete) {
        // With its reason: a site that trickles, an endless answer, a text in a wrong encoding.
        QString message = QString::fromUtf8(folio::kConnectionErrorMessage);
        if (!outcome->result.detail.empty()) message += QStringLiteral(": ") + QString::fromStdString(outcome->result.detail);
        dialogs_.ShowMessage(this, message);
        return;
    }
    // Only a complete run accepts and closes the dialog.
    accept();
}

void TSiteWorkForm::closeEvent(QCloseEvent* event)
{
    // Closing the window marks the current run cancelled before the dialog closes.
    if (cancelled_) *cancelled_ = true;
    QDialog::closeEvent(event);
}

void TSiteWorkForm::reject()
{
    // Escape and the dialog's own reject path cancel the run the same way.
    if (cancelled_) *cancelled_ = true;
    QDialog::reject();
}
