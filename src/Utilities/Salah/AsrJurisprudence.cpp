#include "AsrJurisprudence.h"

namespace AsrJurisprudences {

QString valueOf(AsrJurisprudence school)
{
    return school == AsrJurisprudence::hanafi ? QStringLiteral("Hanafi")
                                              : QStringLiteral("Standard (Shafi'i, Maliki, Hanbali)");
}

std::optional<AsrJurisprudence> fromValue(const QString &raw)
{
    for (AsrJurisprudence school : allCases()) {
        if (raw == valueOf(school))
            return school;
    }
    return std::nullopt;
}

const QList<AsrJurisprudence> &allCases()
{
    static const QList<AsrJurisprudence> cases{AsrJurisprudence::standard, AsrJurisprudence::hanafi};
    return cases;
}

double shadowFactor(AsrJurisprudence school)
{
    return school == AsrJurisprudence::hanafi ? 2 : 1;
}

QString shortTitle(AsrJurisprudence school)
{
    return school == AsrJurisprudence::hanafi ? QStringLiteral("Hanafi (2x)") : QStringLiteral("Standard (1x)");
}

} // namespace AsrJurisprudences
