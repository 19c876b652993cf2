#include "FaceDetector.h"
#include "OpenCvImage.h"
#include "PackedShapePredictor.h"

#include <QDir>
#include <QPainter>

#include <dlib/image_processing/frontal_face_detector.h>

#include <fstream>

#include <gtest/gtest.h>

// The packed cascade places exactly the points dlib's own shape predictor places, on every
// fixture face, from the detector's box and from boxes a little off it.
TEST(PackedShapePredictor, placesTheSamePointsAsDlibsOwn)
{
    dlib::shape_predictor own;
    dlib::deserialize(BRIMLET_SHAPE_PREDICTOR) >> own;
    std::ifstream in(BRIMLET_SHAPE_PREDICTOR, std::ios::binary);
    const PackedShapePredictor packed(in);
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();

    const QString faces = QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/");
    int compared = 0;
    for (const QString &person : {QStringLiteral("John_Salley"), QStringLiteral("John_Savage"), QStringLiteral("John_Schneider")}) {
        for (const QString &name : QDir(faces + person).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            SCOPED_TRACE((person + QLatin1Char('/') + name).toStdString());
            QImage frame(640, 480, QImage::Format_RGB32);
            frame.fill(QColor(128, 128, 128));
            QPainter(&frame).drawImage(245, 165, QImage(faces + person + QLatin1Char('/') + name));
            const cv::Mat grey = OpenCvImage::grey(frame);
            const dlib::cv_image<unsigned char> image(grey);
            const std::vector<dlib::rectangle> found = detector(image);
            ASSERT_EQ(found.size(), 1u);
            for (const dlib::rectangle &box : {found[0], dlib::translate_rect(found[0], 7, -5), dlib::grow_rect(found[0], 9)}) {
                const dlib::full_object_detection expected = own(image, box);
                const dlib::full_object_detection got = packed(image, box);
                ASSERT_EQ(got.num_parts(), 68u);
                ASSERT_EQ(got.num_parts(), expected.num_parts());
                for (unsigned long i = 0; i < got.num_parts(); ++i)
                    EXPECT_EQ(got.part(i), expected.part(i)) << "point " << i;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 36);
}
