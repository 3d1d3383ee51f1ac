/*
 * Builds the site tab and runs its three actions. Showing the page rebuilds the job list from the
 * jobs folder unless a send is under way; the list's tag is the busy mark. The send button hands
 * the queue to SendQueue, whose hooks poll the sender through short nested event loops, set the
 * busy mark and drop list rows as jobs leave. WindowClosing sets closing_ and disconnects the
 * sender, which ends any such wait. The reference-list button runs TSiteWorkForm modally, and
 * sending to the site checks the outputs, builds the web form and then closes the project.
 */
#include "SitePage.h"

#include "Cp1251Text.h"
#include "FlatCheckBox.h"
#include "SiteWorkForm.h"
#include "Tag.h"
#include "ftp/JobFolder.h"
#include "ftp/SendQueue.h"
#include "settings/AppSettings.h"
#include "site/UpdateReferenceLists.h"
#include "text/FileNameText.h"
#include "webform/WebForm.h"
#include "workers/VtFTPSend.h"

#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// Each button's click goes through context_.RunHandler, so the handlers below run under the
// window's common handling rather than straight from the signal.
SitePage::SitePage(PageContext& context, SiteBrowserFactory browserFactory)
    : TabPage(context, "FTPTabSheet", QStringLiteral("Связь с сайтом")), browserFactory_(std::move(browserFactory))
{
    auto* layout = new QGridLayout(Sheet());
    auto* jobsLabel = Named(new QLabel(QStringLiteral("Файлы в очереди FTP")), "FTPJobsLabel");
    FTPJobsListBox = Named(new QListWidget, "FTPJobsListBox");
    // Tag 0 on the job list means no send is under way; Busy reads it and the sending hook sets it
    // to 1.
    SetTag(FTPJobsListBox, 0);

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
    // Three panels of 200, 100 and 50 pixels, named FTPStatusPanel1 to FTPStatusPanel3. Only the
    // first is kept in FTPStatusPanel, because the member is set only while it is still null.
    int panelIndex = 0;
    for (int width : {200, 100, 50}) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("FTPStatusPanel%1").arg(++panelIndex));
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        FTPStatusBar->addWidget(panel);
        if (!FTPStatusPanel) FTPStatusPanel = panel;
    }

    layout->addWidget(jobsLabel, 0, 0);
    layout->addWidget(FTPJobsListBox, 1, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(FTPStatusBar, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    connect(StartSendBitBtn, &QPushButton::clicked, this, [this] { context_.RunHandler([this] { StartSendBitBtnClick(); }); });
    connect(UpdSpravBitBtn, &QPushButton::clicked, this, [this] { context_.RunHandler([this] { UpdSpravBitBtnClick(); }); });
    connect(SendToSiteBitBtn, &QPushButton::clicked, this,
            [this] { context_.RunHandler([this] { SendToSiteBitBtnClick(); }); });
}

bool SitePage::Busy() const { return Tag(FTPJobsListBox) != 0; }

void SitePage::FTPTabSheetShow()
{
    // While a send runs, its hook removes the list's first row for each job sent, so the list and
    // jobNames_ are not rebuilt under it.
    if (!Busy()) {
        FTPJobsListBox->clear();
        jobNames_ = folio::ListJobs(context_.CurrentFolders().jobs);
        for (const std::string& name : jobNames_) FTPJobsListBox->addItem(QString::fromStdString(folio::FileNameToUtf8(name)));
    }
    const folio::IniFile& settings = context_.Settings();
    const std::pair<QLineEdit*, folio::TextKey> edits[] = {
        {FTPHostEdit, folio::appkeys::FtpHost},
        {FTPUserEdit, folio::appkeys::FtpUserName},
        {FTPPasswordEdit, folio::appkeys::FtpPassword},
        {FTPUserDirEdit, folio::appkeys::FtpUserDir},
    };
    // Only an empty edit takes the stored value, so text the editor typed survives showing the
    // page again.
    for (const auto& [edit, key] : edits)
        if (edit->text().isEmpty()) edit->setText(FromCp1251(Read(settings, key)));
}

void SitePage::StartSendBitBtnClick()
{
    // A second press while a send runs (its login included) does nothing: SendQueue knows.
    if (jobNames_.empty() || !sender_ || closing_) return;
    // The connection takes the four edits' text converted to cp1251, plus whatever else
    // MakeFtpConnection reads from the settings.
    const folio::FtpConnection connection =
        folio::MakeFtpConnection(ToCp1251(FTPHostEdit->text()), ToCp1251(FTPUserDirEdit->text()),
                                 ToCp1251(FTPUserEdit->text()), ToCp1251(FTPPasswordEdit->text()), context_.Settings());
    folio::SendQueueHooks hooks;
    // Test at once, then after each pause, the window handling its events meanwhile; a window
    // that closed (or an application that quits, where no event loop runs any more) ends it.
    hooks.waitUntil = [this](const std::function<bool()>& done) {
        while (!closing_ && !done()) {
            QEventLoop pause;
            QTimer::singleShot(pollMilliseconds_, &pause, &QEventLoop::quit);
            // With the default 1000 ms, done is tested at once and then about once a second. A
            // negative exit code from the pause loop marks closing, so the wait gives up and
            // returns false.
            if (pause.exec() < 0) closing_ = true;
        }
        return !closing_;
    };
    // Setting the busy mark here keeps FTPTabSheetShow from rebuilding the list while the file is
    // being stored.
    hooks.sending = [this](const std::string& name) {
        SetTag(FTPJobsListBox, 1);
        FTPStatusPanel->setText(QStringLiteral("Отправка [") + QString::fromStdString(folio::FileNameToUtf8(name)) + QStringLiteral("]"));
    };
    // takeItem hands the first row over without deleting it, hence the delete; each sent job
    // removes the row at the front.
    hooks.jobSent = [this] { delete FTPJobsListBox->takeItem(0); };
    const folio::SendOutcome outcome =
        folio::SendQueue(*sender_, connection, context_.CurrentFolders().jobs, jobNames_, hooks);
    // The window closed during the send (it broke the transfer off): nobody to tell.
    if (outcome == folio::SendOutcome::Stopped || !context_.Window()->isVisible()) return;
    switch (outcome) {
    // A failed connection only reports; this branch leaves the busy mark and the list as they are.
    case folio::SendOutcome::ConnectFailed:
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(folio::kFtpConnectFailedMessage));
        break;
    case folio::SendOutcome::TransferFailed:
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(folio::kFtpTransferFailedMessage));
        // The queue is what the folder holds now: a job that vanished leaves it, the others
        // go on the next press.
        SetTag(FTPJobsListBox, 0);
        // With the mark cleared, the re-show rebuilds the list and jobNames_ from the jobs folder.
        FTPTabSheetShow();
        break;
    case folio::SendOutcome::Done:
        // Clearing the mark lets the next showing of the page read the folder again.
        SetTag(FTPJobsListBox, 0);
        FTPStatusPanel->setText(QStringLiteral("Нет соединения"));
        break;
    case folio::SendOutcome::NothingToSend:
    case folio::SendOutcome::Stopped:
        break;
    }
}

void SitePage::WindowClosing()
{
    // closing_ is set before the disconnect, so the wait loop stops at its next test and
    // StartSendBitBtnClick refuses any new send.
    closing_ = true;
    if (sender_) sender_->Disconnect(); // breaks a login or a transfer off; the job stays queued
}

void SitePage::UpdSpravBitBtnClick()
{
    {
        // The inner block destroys the form, whose destructor cancels a download still running,
        // before the lists are cleared.
        TSiteWorkForm form(context_.Window(), context_.GetDialogs(), context_.DatabaseFolder());
        form.SetTransferOptions(folio::ReadTransferLimits(context_.Settings()));
        // The pointer is valid only until exec returns and the block ends.
        emit siteWorkFormShown(&form);
        form.exec();
    }
    // The metadata pages fill their lists from the tables again when next shown.
    for (const char* list : {"AuthorLB", "GenresLB", "SeriesLB"})
        if (auto* box = context_.Window()->findChild<QListWidget*>(QString::fromLatin1(list))) box->clear();
}

bool SitePage::OptionFlag(const char* boxName, const std::string& projectFolder) const
{
    // The window's box holds the state not yet saved; without one, the stored state counts.
    if (auto* box = context_.Window()->findChild<TfsCheckBox*>(QString::fromLatin1(boxName))) return box->isChecked();
    return folio::IniFile(projectFolder + std::string(folio::projectkeys::ConfigFileName))
        .ReadBool(folio::projectkeys::Options, boxName, false);
}

void SitePage::SendToSiteBitBtnClick()
{
    const std::string projectFolder = context_.CurrentProjectFolder();
    // Without a current project folder, the press does nothing.
    if (projectFolder.empty()) return;
    const folio::IniFile cfg(projectFolder + std::string(folio::projectkeys::ConfigFileName));
    const std::string basename = Read(cfg, folio::projectkeys::BaseName);
    // CheckOutputsSent is given which outputs the project makes (ZIP, PDB, image set); a returned
    // message means some of them still wait to be sent, and it stops the action.
    const auto waiting = folio::CheckOutputsSent(OptionFlag("SCreateZIPCB", projectFolder),
                                                 OptionFlag("SCreatePDBCB", projectFolder),
                                                 OptionFlag("SImageSetCB", projectFolder), context_.CurrentFolders().jobs,
                                                 basename);
    if (waiting) {
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(*waiting));
        return;
    }
    // A project whose page was not built stays open: the editor has sent nothing yet.
    if (!BuildWebForm()) return;
    // The project is marked closed and the project list refreshed only after BuildWebForm
    // succeeded.
    folio::MarkProjectClosed(context_.CurrentFolders(), context_.CurrentProjectId());
    context_.NotifyProjectListChanged();
}

bool SitePage::BuildWebForm()
{
    // Project id 0 builds nothing, so SendToSiteBitBtnClick leaves the project open.
    if (context_.CurrentProjectId() == 0) return false;
    const std::string projectFolder = context_.RequireProjectFolder();
    folio::WebFormInputs inputs;
    inputs.title = ToCp1251(context_.CurrentProjectName());
    // What the description and citation pages load for the project when shown.
    inputs.description = folio::ReadProjectText(projectFolder + "description.txt");
    inputs.citate = folio::ReadProjectText(projectFolder + "citate.txt");
    inputs.story = OptionFlag("StoryCB", projectFolder);
    const folio::WebFormPage page =
        folio::BuildWebFormPage(context_.CurrentFolders(), context_.Settings(), projectFolder, inputs);
    // An empty file path means no page was built, and page.message carries the reason shown to the
    // editor.
    if (page.file.empty()) {
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(page.message));
        return false;
    }
    // Without a factory, as in window tests, the page counts as built. Otherwise a browser is made
    // for each call and held only by this local pointer.
    if (browserFactory_) {
        std::unique_ptr<SiteBrowser> browser = browserFactory_(context_.Window());
        browser->ShowPage(QString::fromStdString(page.file.string()));
    }
    return true;
}
