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

// fHOG features with a narrower border of empty cells than dlib's: the filters are tried where
// a window hangs up to three cells over the image's edge, not up to nearly all of it. The region
// around a tracked face holds the margin a moving face needs already; the wide border cost
// twice the filtering of the region itself.
constexpr int nearPadding = 7;  // cells added across the image, about half on each side
class NearFhog : public dlib::default_fhog_feature_extractor {
public:
    dlib::rectangle image_to_feats(const dlib::rectangle &rect, int cellSize, int, int) const
    {
        return dlib::image_to_fhog(rect, cellSize, nearPadding, nearPadding);
    }
    dlib::rectangle feats_to_image(const dlib::rectangle &rect, int cellSize, int, int) const
    {
        return dlib::fhog_to_image(rect, cellSize, nearPadding, nearPadding);
    }
    template <typename Image>
    void operator()(const Image &image, dlib::array<dlib::array2d<float>> &hog, int cellSize, int, int) const
    {
        dlib::extract_fhog_features(image, hog, cellSize, nearPadding, nearPadding);
    }
};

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
    // The same weights over a short pyramid, with a narrow border (NearFhog).
    using NearDetector = dlib::object_detector<dlib::scan_fhog_pyramid<dlib::pyramid_down<6>, NearFhog>>;

    // Levels 0: the whole pyramid.
    QList<QRectF> scan(const cv::Mat &grey, int pyramidLevels)
    {
        if (grey.empty() || grey.type() != CV_8UC1)
            throw FaceDetectionError(QStringLiteral("The face detector needs an 8-bit grey image."));
        // Without its landmark model the detector cannot run: fail on every frame, with or without
        // a face in view, rather than report empty frames until someone stands before the camera.
        shapePredictor();
        if (pyramidLevels == 0)
            return scanWith(m_idleWhole, grey, [this] { return std::make_unique<HogDetector>(*m_detector); });
        std::vector<std::unique_ptr<NearDetector>> *idle = nullptr;
        {
            std::lock_guard lock(m_mutex);
            idle = &m_idleNear[pyramidLevels];
        }
        return scanWith(*idle, grey, [this, pyramidLevels] {
            const HogDetector::image_scanner_type &whole = m_detector->get_scanner();
            NearDetector::image_scanner_type scanner;
            scanner.set_detection_window_size(whole.get_detection_window_width(), whole.get_detection_window_height());
            scanner.set_cell_size(whole.get_cell_size());
            scanner.set_padding(whole.get_padding());
            scanner.set_min_pyramid_layer_size(whole.get_min_pyramid_layer_width(), whole.get_min_pyramid_layer_height());
            scanner.set_nuclear_norm_regularization_strength(whole.get_nuclear_norm_regularization_strength());
            scanner.set_max_pyramid_levels(static_cast<unsigned long>(pyramidLevels));
            std::vector<NearDetector::feature_vector_type> weights;
            for (unsigned long i = 0; i < m_detector->num_detectors(); ++i)
                weights.push_back(m_detector->get_w(i));
            return std::make_unique<NearDetector>(scanner, m_detector->get_overlap_tester(), weights);
        });
    }

    // The HOG detector keeps scratch state while it scans: one scan at a time per copy. Copies
    // are kept for the next scans (copying one costs a fair share of a small region's scan).
    // `make` runs with m_mutex held, after the whole detector is loaded.
    template <typename Detector, typename Make>
    QList<QRectF> scanWith(std::vector<std::unique_ptr<Detector>> &idle, const cv::Mat &grey, Make make)
    {
        std::unique_ptr<Detector> detector;
        {
            std::lock_guard lock(m_mutex);
            if (!m_detector)
                m_detector = std::make_unique<HogDetector>(dlib::get_frontal_face_detector());
            if (!idle.empty()) {
                detector = std::move(idle.back());
                idle.pop_back();
            } else {
                detector = make();
            }
        }
        const dlib::cv_image<unsigned char> image(grey);
        QList<QRectF> faces;
        for (const dlib::rectangle &r : (*detector)(image))
            faces.append(QRectF(r.left(), r.top(), r.width(), r.height()));
        std::lock_guard lock(m_mutex);
        idle.push_back(std::move(detector));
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
    // Copies not scanning now, of the whole pyramid and by short pyramids' levels; at most one per
    // thread that ever scanned at once.
    std::vector<std::unique_ptr<HogDetector>> m_idleWhole;
    std::map<int, std::vector<std::unique_ptr<NearDetector>>> m_idleNear;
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
