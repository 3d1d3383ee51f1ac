#pragma once
// Window tests reach widgets by their object names through Find, which fails the test when
// no object of that class carries the name (a renamed component is a failure, not a
// silently skipped check).

#include <QObject>
#include <QString>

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
