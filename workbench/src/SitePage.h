#pragma once
// The site page "Связь с сайтом" (FTPTabSheet): the FTP job list with its connection
// settings and send button, the reference-list update and the sending of the project to the
// site, whose web form is shown by the browser the window was given (SiteBrowser.h).

#include "SiteBrowser.h"
#include "TabPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

class SitePage : public TabPage {
    Q_OBJECT
public:
    SitePage(PageContext& context, SiteBrowserFactory browserFactory);

    void Show() override { FTPTabSheetShow(); }

    void FTPTabSheetShow() {}

    QListWidget* FTPJobsListBox = nullptr;
    QLineEdit* FTPHostEdit = nullptr;
    QLineEdit* FTPUserEdit = nullptr;
    QLineEdit* FTPPasswordEdit = nullptr;
    QLineEdit* FTPUserDirEdit = nullptr;
    QPushButton* StartSendBitBtn = nullptr;
    QPushButton* UpdSpravBitBtn = nullptr;
    QPushButton* SendToSiteBitBtn = nullptr;
    QStatusBar* FTPStatusBar = nullptr;

protected:
    // Empty when the window was built without a browser.
    SiteBrowserFactory browserFactory_;
};
