/*
 * Overlays a hint label on the project tree's viewport while the tree has no top-level items. An
 * event filter keeps the label the size of the viewport. Emptiness is checked again whenever the
 * tree's model inserts or removes rows or is reset. The source folder in the text is asked for
 * afresh each time the hint is shown.
 */
#include "EmptyTreeHint.h"

#include <QEvent>
#include <QTreeWidget>

EmptyTreeHint::EmptyTreeHint(QTreeWidget* tree, std::function<QString()> sourceFolder)
    : QLabel(tree->viewport()), tree_(tree), sourceFolder_(std::move(sourceFolder))
{
    setObjectName(QStringLiteral("EmptyTreeHintLabel"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(8);
    setTextFormat(Qt::PlainText);
    // Mouse events pass through the label to the tree underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::PlaceholderText);
    tree_->viewport()->installEventFilter(this);
    QAbstractItemModel* model = tree_->model();
    // Inserted child rows also trigger Update, but only the top-level count decides whether the
    // hint shows.
    connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyTreeHint::Update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyTreeHint::Update);
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyTreeHint::Update);
    Update();
}

QString EmptyTreeHint::Text(const QString& sourceFolder)
{
    return QStringLiteral("Проектов пока нет.\n\n"
                          "Insert — добавить проект: введите его название.\n\n"
                          "F5 — добавить по проекту на каждый файл папки исходников:\n%1\n\n"
                          "Клавиши действуют, когда в фокусе дерево проектов (щёлкните по нему).")
        .arg(sourceFolder);
}

bool EmptyTreeHint::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport resize makes the label cover all of it again; the event is then passed on
    // unchanged.
    if (event->type() == QEvent::Resize) setGeometry(tree_->viewport()->rect());
    return QLabel::eventFilter(watched, event);
}

void EmptyTreeHint::Update()
{
    const bool empty = tree_->topLevelItemCount() == 0;
    if (empty) {
        setText(Text(sourceFolder_()));
        setGeometry(tree_->viewport()->rect());
    }
    setVisible(empty);
}
