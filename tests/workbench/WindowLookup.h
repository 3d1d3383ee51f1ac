#pragma once
// Window tests reach widgets by their object names through Find, which fails the test when
// no object of that class carries the name (a renamed component is a failure, not a
// silently skipped check).

#include <QCoreApplication>
#include <QObject>
#include <QString>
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

// A left click on a tree node, as the editor makes it: its parents expanded, scrolled to.
inline void ClickTreeNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    QCoreApplication::processEvents();
}
