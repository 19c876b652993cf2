#include "ShowIslandCommand.h"

#include "StatusMenuFallback.h"

#include <QKeyEvent>
#include <QKeySequence>

ShowIslandCommand::ShowIslandCommand(std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

QString ShowIslandCommand::title()
{
    return StatusMenuFallback::islandTitle();
}

QKeySequence ShowIslandCommand::shortcut()
{
    return StatusMenuFallback::islandKeys();
}

bool ShowIslandCommand::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QKeySequence(key->keyCombination()) == shortcut()) {
            if (m_action)
                m_action();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
