#pragma once
// The site page "Связь с сайтом" (FTPTabSheet): the FTP job list with its connection
// settings and send button, the reference-list update and the sending of the project to the
// site, whose web form is shown by the browser the window was given (SiteBrowser.h).

#include "SiteBrowser.h"
#include "TabPage.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace folio {
class TVtFTPSend;
}

class SitePage : public TabPage {
    Q_OBJECT
public:
    SitePage(PageContext& context, SiteBrowserFactory browserFactory);

    void Show() override { FTPTabSheetShow(); }

    // The sender the window made at start-up.
    void SetSender(folio::TVtFTPSend* sender) { sender_ = sender; }
    // The pause between two looks at the sender while it stores a file (1000 ms).
    void SetPollInterval(int milliseconds) { pollMilliseconds_ = milliseconds; }

    void FTPTabSheetShow();
    void StartSendBitBtnClick();
    void UpdSpravBitBtnClick();
    void SendToSiteBitBtnClick();
    // Fills the template, saves the page and shows it; false when no page was built.
    bool BuildWebForm();
    // The busy mark: a send is under way.
    bool Busy() const;
    // The window closes: a send under way ends at once, and no other starts.
    void WindowClosing();

    QListWidget* FTPJobsListBox = nullptr;
    QLineEdit* FTPHostEdit = nullptr;
    QLineEdit* FTPUserEdit = nullptr;
    QLineEdit* FTPPasswordEdit = nullptr;
    QLineEdit* FTPUserDirEdit = nullptr;
    QPushButton* StartSendBitBtn = nullptr;
    QPushButton* UpdSpravBitBtn = nullptr;
    QPushButton* SendToSiteBitBtn = nullptr;
    QStatusBar* FTPStatusBar = nullptr;
    QLabel* FTPStatusPanel = nullptr; // the first of the bar's three panels

signals:
    // A modal window of the page opened (TSiteWorkForm) or closed: tests drive it.
    void siteWorkFormShown(QWidget* form);

protected:
    // Empty when the window was built without a browser.
    SiteBrowserFactory browserFactory_;

private:
    bool OptionFlag(const char* boxName, const std::string& projectFolder) const;

    folio::TVtFTPSend* sender_ = nullptr;
    int pollMilliseconds_ = 1000;
    bool closing_ = false;
    std::vector<std::string> jobNames_; // the list's entries as the file names are stored
};
