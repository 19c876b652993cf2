#pragma once

#include "FaceIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

// Finding, seeing and pressing the items of the settings window as a user would.

// The window's pages use the process's settings model: its file is kept in a folder of this run.
// Called before the model is first made; true once done.
inline bool keepSettingsInScratchFolder()
{
    static const bool kept = [] {
        static QTemporaryDir folder;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
        return true;
    }();
    return kept;
}

// Someone enrolled with one good sample of the given model.
inline FaceIdentity namedPerson(const QString &name, const QString &model = QStringLiteral("arcface-r100"))
{
    FaceSample sample;
    sample.embedding = std::vector<float>(512, 0.1f);
    sample.quality = 0.9f;
    FaceIdentity identity;
    identity.name = name;
    identity.samples = {sample};
    identity.modelIdentifier = model;
    return identity;
}

inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

inline bool shows(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() == 0)
            return false;
    return true;
}

// Lays out and draws one frame, as the window does on screen: items placed by a layout are where
// a click would find them.
inline void frame(QQuickWindow &window)
{
    QCoreApplication::processEvents();
    window.grabWindow();
    QCoreApplication::processEvents();
}

// The page is scrolled until the target sits in its upper part, clear of the floating tab bar.
inline void scrollIntoView(QQuickItem *target)
{
    for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
        // A strip that scrolls sideways (the quick tools) lies within the page.
        if (!at->inherits("QQuickFlickable") || at->property("contentHeight").toReal() <= at->height())
            continue;
        auto *content = at->property("contentItem").value<QQuickItem *>();
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max<qreal>(0, at->property("contentHeight").toReal() - at->height());
        at->setProperty("contentY", std::clamp<qreal>(y - at->height() / 3, 0, most));
        QCoreApplication::processEvents();
        return;
    }
}

inline QPoint centreOf(QQuickItem *target)
{
    return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
}

inline void clickItem(QQuickWindow &window, QQuickItem *target)
{
    frame(window);
    scrollIntoView(target);
    frame(window);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(target));
    frame(window);
}
