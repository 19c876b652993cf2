#include "ShowIslandCommand.h"

#include <QKeyEvent>
#include <QKeySequence>

ShowIslandCommand::ShowIslandCommand(std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

QString ShowIslandCommand::title()
{
    return QStringLiteral("Show Brimlet Island");
}

QKeySequence ShowIslandCommand::shortcut()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U);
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
