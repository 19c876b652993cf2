#include "AccountInfo.h"

#include <pwd.h>
#include <unistd.h>

namespace AccountInfo {

QString userName()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString fullName()
{
    const passwd *entry = getpwuid(getuid());
    if (!entry || !entry->pw_gecos)
        return {};
    return fullNameFromGecos(QString::fromLocal8Bit(entry->pw_gecos), QString::fromLocal8Bit(entry->pw_name));
}

QString fullNameFromGecos(const QString &gecos, const QString &userName)
{
    QString name = gecos.section(u',', 0, 0);
    if (name.contains(u'&')) {
        QString capitalised = userName;
        if (!capitalised.isEmpty())
            capitalised[0] = capitalised[0].toUpper();
        name.replace(u'&', capitalised);
    }
    return name.trimmed();
}

} // namespace AccountInfo
