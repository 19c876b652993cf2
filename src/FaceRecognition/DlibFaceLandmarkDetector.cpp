// With PackedShapePredictor, the only source files that include dlib: its headers are heavy to compile.
#include "FaceLandmarkDetector.h"
#include "FaceDetectionLog.h"
#include "FaceRecognitionError.h"
#include "PackedShapePredictor.h"

#include <QFileInfo>
#include <QString>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>
#include <dlib/serialize.h>

#include <fstream>
#include <map>
#include <mutex>

namespace {

class DlibFaceLandmarkDetector final : public FaceLandmarkDetector {
public:
    explicit DlibFaceLandmarkDetector(QString shapePredictorPath)
        : m_shapePredictorPath(std::move(shapePredictorPath))
    {
    }

    QList<QRectF> detectFaceRectangles(const cv::Mat &grey) override { return scan(grey, 0); }

    QList<QRectF> detectFaceRectanglesUpTo(const cv::Mat &grey, int pyramidLevels) override
    {
        return scan(grey, std::max(1, pyramidLevels));
    }

    QList<QList<QPointF>> detectLandmarks(const cv::Mat &grey, const QList<QRectF> &faces) override
    {
        const PackedShapePredictor &predictor = shapePredictor();
        const dlib::cv_image<unsigned char> image(grey);
        QList<QList<QPointF>> result;
        result.reserve(faces.size());
        for (const QRectF &face : faces) {
            const dlib::rectangle box(std::lround(face.left()), std::lround(face.top()),
                                      std::lround(face.right()) - 1, std::lround(face.bottom()) - 1);
            const dlib::full_object_detection shape = predictor(image, box);
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(shape.num_parts()));
            for (unsigned long i = 0; i < shape.num_parts(); ++i)
                points.append(QPointF(shape.part(i).x(), shape.part(i).y()));
            result.append(points);
        }
        return result;
    }

private:
    using HogDetector = dlib::frontal_face_detector;

    // Levels 0: the whole pyramid.
    QList<QRectF> scan(const cv::Mat &grey, int pyramidLevels)
    {
        if (grey.empty() || grey.type() != CV_8UC1)
            throw FaceDetectionError(QStringLiteral("The face detector needs an 8-bit grey image."));
        // Without its landmark model the detector cannot run: fail on every frame, with or without
        // a face in view, rather than report empty frames until someone stands before the camera.
        shapePredictor();
        // The HOG detector keeps scratch state while it scans: one scan at a time per copy. Copies
        // are kept for the next scans (copying one costs a fair share of a small region's scan).
        std::unique_ptr<HogDetector> detector;
        {
            std::lock_guard lock(m_mutex);
            if (!m_detector)
                m_detector = std::make_unique<HogDetector>(dlib::get_frontal_face_detector());
            auto &idle = m_idleDetectors[pyramidLevels];
            if (!idle.empty()) {
                detector = std::move(idle.back());
                idle.pop_back();
            } else if (pyramidLevels == 0) {
                detector = std::make_unique<HogDetector>(*m_detector);
            } else {
                // The same weights over a shorter pyramid.
                HogDetector::image_scanner_type scanner;
                scanner.copy_configuration(m_detector->get_scanner());
                scanner.set_max_pyramid_levels(static_cast<unsigned long>(pyramidLevels));
                std::vector<HogDetector::feature_vector_type> weights;
                for (unsigned long i = 0; i < m_detector->num_detectors(); ++i)
                    weights.push_back(m_detector->get_w(i));
                detector = std::make_unique<HogDetector>(scanner, m_detector->get_overlap_tester(), weights);
            }
        }
        QList<QRectF> faces = scanWith(*detector, grey);
        std::lock_guard lock(m_mutex);
        m_idleDetectors[pyramidLevels].push_back(std::move(detector));
        return faces;
    }

    static QList<QRectF> scanWith(HogDetector &detector, const cv::Mat &grey)
    {
        const dlib::cv_image<unsigned char> image(grey);
        QList<QRectF> faces;
        for (const dlib::rectangle &r : detector(image))
            faces.append(QRectF(r.left(), r.top(), r.width(), r.height()));
        return faces;
    }

    const PackedShapePredictor &shapePredictor()
    {
        std::lock_guard lock(m_mutex);
        if (m_predictor)
            return *m_predictor;
        // Tried again on every call (installing the model needs no restart), logged only once.
        if (!QFileInfo(m_shapePredictorPath).isFile())
            fail(QStringLiteral("The face landmark model is missing: ") + m_shapePredictorPath);
        std::unique_ptr<PackedShapePredictor> predictor;
        try {
            std::ifstream in(m_shapePredictorPath.toStdString(), std::ios::binary);
            if (!in)
                throw dlib::serialization_error("the file cannot be opened");
            predictor = std::make_unique<PackedShapePredictor>(in);
        } catch (const std::exception &error) {
            fail(QStringLiteral("The face landmark model could not be read: ") + QString::fromUtf8(error.what()));
        }
        m_predictor = std::move(predictor);
        return *m_predictor;
    }

    // Called with m_mutex held.
    [[noreturn]] void fail(const QString &description)
    {
        if (!m_failureLogged) {
            m_failureLogged = true;
            qCWarning(lcFaceDetection).noquote() << description;
        }
        throw FaceDetectionError(description);
    }

    const QString m_shapePredictorPath;
    std::mutex m_mutex;
    std::unique_ptr<HogDetector> m_detector;
    // Copies not scanning now, by pyramid levels (0: the whole pyramid); at most one per thread
    // that ever scanned at once.
    std::map<int, std::vector<std::unique_ptr<HogDetector>>> m_idleDetectors;
    std::unique_ptr<PackedShapePredictor> m_predictor;  // read-only once loaded
    bool m_failureLogged = false;
};

} // namespace

std::shared_ptr<FaceLandmarkDetector> FaceLandmarkDetector::shared()
{
    static const std::shared_ptr<FaceLandmarkDetector> detector =
        makeDlib(QStringLiteral(BRIMLET_SHAPE_PREDICTOR));
    return detector;
}

std::shared_ptr<FaceLandmarkDetector> FaceLandmarkDetector::makeDlib(const QString &shapePredictorPath)
{
    return std::make_shared<DlibFaceLandmarkDetector>(shapePredictorPath);
}
