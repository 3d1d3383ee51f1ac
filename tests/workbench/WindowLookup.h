#pragma once
// Window tests reach widgets by their object names through Find, which fails the test when
// no object of that class carries the name (a renamed component is a failure, not a
// silently skipped check).

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>
#include <string>

template <class T>
T* Find(const QObject& root, const char* name)
{
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the window has no ") + T::staticMetaObject.className() + " named " +
                                 name);
    return found;
}

// The child of a tree node that carries the caption (a project's group node, for one); a
// missing one fails the test as Find does.
inline QTreeWidgetItem* ChildNode(QTreeWidgetItem* parent, const QString& caption)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == caption) return parent->child(i);
    throw std::runtime_error("the tree node " + parent->text(0).toStdString() + " has no child " + caption.toStdString());
}

// The captions of that child's own children (the entries of a group, for one).
inline QStringList ChildCaptions(QTreeWidgetItem* parent, const QString& caption)
{
    QStringList captions;
    QTreeWidgetItem* child = ChildNode(parent, caption);
    for (int i = 0; i < child->childCount(); ++i) captions << child->child(i)->text(0);
    return captions;
}

// A left click on a tree node, as the editor makes it: its parents expanded, scrolled to.
inline void ClickTreeNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    QCoreApplication::processEvents();
}
