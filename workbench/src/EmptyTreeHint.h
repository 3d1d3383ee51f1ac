#pragma once
// EmptyTreeHint: while the project tree has no nodes, a text over it that says how to begin.
// The popup menu's items act only once a project exists, so on a new program folder the keys
// are the way in: Insert adds a project, F5 adds one project per file of the source folder
// (the text names that folder). Clicks pass through to the tree.

#include <QLabel>

#include <functional>

class QTreeWidget;

class EmptyTreeHint : public QLabel {
    Q_OBJECT
public:
    // sourceFolder gives the source folder's path as configured now.
    EmptyTreeHint(QTreeWidget* tree, std::function<QString()> sourceFolder);

    static QString Text(const QString& sourceFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QTreeWidget* tree_;
    std::function<QString()> sourceFolder_;
};
