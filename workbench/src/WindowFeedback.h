#pragma once
// The main window's status bar: what the background queue finished, and a busy indicator
// with the step under way while the window works on something long (processing at once,
// converting a Word document). Long work runs beside the window's thread, which keeps
// repainting but takes no input, and the caller still waits for the result.

#include <QObject>
#include <QString>

#include <exception>
#include <future>
#include <type_traits>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

class WindowFeedback : public QObject {
    Q_OBJECT
public:
    explicit WindowFeedback(QWidget* window);

    QStatusBar* MainStatusBar = nullptr;
    QLabel* BusyStepLabel = nullptr;
    QProgressBar* BusyProgressBar = nullptr;

    // A message that stays until the next one.
    void ShowStatus(const QString& text);

    // The busy indicator for the time of a scope; Step() names what runs now.
    class Busy {
    public:
        explicit Busy(WindowFeedback& feedback) : feedback_(feedback) {}
        ~Busy() { feedback_.EndBusy(); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        void Step(const QString& step) { feedback_.ShowStep(step); }

    private:
        WindowFeedback& feedback_;
    };

    // Runs fn on a thread of its own and waits for it while the window repaints (input
    // waits); returns its result or rethrows its exception. fn must not touch widgets.
    template <class F>
    auto RunPainted(F&& fn) -> std::invoke_result_t<F>
    {
        auto result = std::async(std::launch::async, std::forward<F>(fn));
        do {
            PaintOnce();
        } while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
        return result.get();
    }

    // Lets the window repaint once (no input): for waits that call back while they wait.
    static void PaintOnce();

private:
    void ShowStep(const QString& step);
    void EndBusy();
};
