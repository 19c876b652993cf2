#include "CameraFormatChoice.h"

namespace CameraFormatChoice {

qsizetype highestResolutionIndex(const QList<QSize> &resolutions)
{
    qsizetype best = resolutions.isEmpty() ? -1 : 0;
    qint64 bestArea = best < 0 ? 0 : qint64(resolutions.first().width()) * resolutions.first().height();
    for (qsizetype i = 1; i < resolutions.size(); ++i) {
        const qint64 area = qint64(resolutions.at(i).width()) * resolutions.at(i).height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

} // namespace CameraFormatChoice
