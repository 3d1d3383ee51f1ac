#pragma once
// TSiteWorkForm: the modal window of the reference-list update. It shows the three report
// addresses and the proxy from the "site" rows of "config.tbl" (what the editor changes lasts
// until the window closes), and on "Получить данные" downloads and merges the series, genre
// and author lists on a thread of its own, so that the window stays responsive; closing the
// window during a download breaks the download off. A complete run closes the window; after
// a failure it stays open for a retry.

#include "site/HttpGet.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class Dialogs;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TSiteWorkForm : public QDialog {
    Q_OBJECT
public:
    TSiteWorkForm(QWidget* parent, Dialogs& dialogs, std::string databaseFolder);
    ~TSiteWorkForm() override;

    void FormCreate();
    void GetDataButtonClick();
    // Time-outs and the like of the downloads (tests shorten them).
    void SetTransferOptions(const folio::HttpGetOptions& options) { transfer_ = options; }
    bool Busy() const { return busy_; }

    QLineEdit* AuthorSprEdit = nullptr;
    QLineEdit* SeriesSprEdit = nullptr;
    QLineEdit* GenresSprEdit = nullptr;
    QCheckBox* ProxyCB = nullptr;
    QLineEdit* ProxyIPEdit = nullptr;
    QLineEdit* ProxyPortEdit = nullptr;
    QPushButton* GetDataButton = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Closing the window breaks a download off.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Dialogs& dialogs_;
    std::string databaseFolder_;
    folio::HttpGetOptions transfer_;
    bool busy_ = false;
    std::shared_ptr<std::atomic<bool>> cancelled_;
};
