#pragma once
// Dialogs for window tests: every message is recorded, every question is answered from a
// script given by the test. A question that was not scripted is a violation: the handler
// that asked ends (as on a failure) and the test fails when its fixture goes away; so does
// a scripted answer left unused.

#include "Dialogs.h"

#include <QStringList>
#include <QTest>

#include <deque>
#include <optional>
#include <stdexcept>

class ScriptedDialogs final : public Dialogs {
public:
    // Everything shown, in order, as "error: text", "message: text", "confirm: text",
    // "input: title / prompt", "picture".
    QStringList shown;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> pictureAnswers;
    // Questions asked without a scripted answer.
    QStringList violations;

    QStringList errors() const { return shown.filter(QStringLiteral("error: ")); }

    void ShowError(QWidget*, const QString& text) override { shown << QStringLiteral("error: ") + text; }
    void ShowMessage(QWidget*, const QString& text) override { shown << QStringLiteral("message: ") + text; }
    bool Confirm(QWidget*, const QString& text) override
    {
        shown << QStringLiteral("confirm: ") + text;
        return take(confirmAnswers, shown.last());
    }
    std::optional<QString> InputBox(QWidget*, const QString& title, const QString& prompt, const QString&) override
    {
        shown << QStringLiteral("input: ") + title + QStringLiteral(" / ") + prompt;
        return take(inputAnswers, shown.last());
    }
    std::optional<QString> OpenPicture(QWidget*) override
    {
        shown << QStringLiteral("picture");
        return take(pictureAnswers, shown.last());
    }

    // What is wrong with the script at the end of a test: unscripted questions and unused
    // answers; empty when the script was followed exactly.
    QStringList problems() const
    {
        QStringList found = violations;
        if (!confirmAnswers.empty()) found << QStringLiteral("unused confirmation answers");
        if (!inputAnswers.empty()) found << QStringLiteral("unused input answers");
        if (!pictureAnswers.empty()) found << QStringLiteral("unused picture answers");
        return found;
    }

    // Fails the running test when the script was not followed (unless it failed already).
    void verify() const
    {
        const QStringList found = problems();
        if (!found.isEmpty() && !QTest::currentTestFailed())
            QTest::qFail(qPrintable(QStringLiteral("scripted dialogs: ") + found.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
    }

private:
    template <class T>
    T take(std::deque<T>& answers, const QString& question)
    {
        if (answers.empty()) {
            violations << QStringLiteral("unscripted ") + question;
            throw std::logic_error("unscripted " + question.toStdString());
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
