// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SCENEITEMS_H
#define SCENEITEMS_H

// Finding the scene's items from C++, for the scene's tests and its
// benchmark: by class name, since the controls' and charts' classes are
// private to their QML modules.

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QQuickItem>

namespace SceneItems {

// Whether `object`'s class, or one of its bases, is named `className`.
inline bool inherits(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

// The first item of class `className` in the tree under `item`, depth first.
inline QQuickItem *findItem(QQuickItem *item, const char *className)
{
    if (inherits(item, className))
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, className))
            return found;
    }
    return nullptr;
}

} // namespace SceneItems

#endif // SCENEITEMS_H
