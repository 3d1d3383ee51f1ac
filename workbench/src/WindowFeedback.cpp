/*
 * Builds the status bar with a hidden step label and progress bar; ShowStep reveals both and
 * repaints at once, EndBusy hides them again, and PaintOnce lets queued paint events run while
 * user input waits.
 */
#include "WindowFeedback.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

WindowFeedback::WindowFeedback(QWidget* window) : QObject(window)
{
    MainStatusBar = new QStatusBar(window);
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    MainStatusBar->setSizeGripEnabled(false);
    MainStatusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BusyStepLabel = new QLabel;
    BusyStepLabel->setObjectName(QStringLiteral("BusyStepLabel"));
    BusyProgressBar = new QProgressBar;
    BusyProgressBar->setObjectName(QStringLiteral("BusyProgressBar"));
    BusyProgressBar->setRange(0, 0); // busy: no share of the work is known
    BusyProgressBar->setMaximumWidth(120);
    BusyProgressBar->setMaximumHeight(14);
    BusyProgressBar->setTextVisible(false);
    // Permanent widgets stay at the right and are not covered by showMessage text, so the status
    // and the step can show together.
    MainStatusBar->addPermanentWidget(BusyStepLabel);
    MainStatusBar->addPermanentWidget(BusyProgressBar);
    BusyStepLabel->hide();
    BusyProgressBar->hide();
}

void WindowFeedback::ShowStatus(const QString& text)
{
    MainStatusBar->showMessage(text);
}

void WindowFeedback::ShowStep(const QString& step)
{
    BusyStepLabel->setText(step);
    BusyStepLabel->show();
    BusyProgressBar->show();
    // Paints now, so the new step is visible before the caller starts its long work and blocks the
    // event loop.
    PaintOnce();
}

void WindowFeedback::EndBusy()
{
    BusyStepLabel->hide();
    BusyStepLabel->clear();
    BusyProgressBar->hide();
}

void WindowFeedback::PaintOnce()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
