#include "FaceDetector.h"
#include "OpenCvImage.h"
#include "PackedShapePredictor.h"
#include "RunnableCpuLevels.h"

#include <QDir>
#include <QPainter>

#include <dlib/image_processing/frontal_face_detector.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The fields of dlib's shape_predictor in the order its file holds them (its own are private).
struct DlibModel {
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;

    explicit DlibModel(std::istream &in)
    {
        int version = 0;
        dlib::deserialize(version, in);
        dlib::deserialize(initialShape, in);
        dlib::deserialize(forests, in);
        dlib::deserialize(anchors, in);
        dlib::deserialize(deltas, in);
    }

    // dlib's shape_predictor::operator() up to the shape in the box's coordinates, with dlib's own
    // tree walk.
    dlib::matrix<float, 0, 1> shape(const dlib::cv_image<unsigned char> &image, const dlib::rectangle &box) const
    {
        dlib::matrix<float, 0, 1> current = initialShape;
        std::vector<float> pixels;
        unsigned long leaf = 0;
        for (size_t c = 0; c < forests.size(); ++c) {
            dlib::impl::extract_feature_pixel_values(image, box, current, initialShape, anchors[c], deltas[c], pixels);
            for (const dlib::impl::regression_tree &tree : forests[c])
                current += tree(pixels, leaf);
        }
        return current;
    }
};

// Bit for bit: a wrong child or leaf anywhere in 7,500 trees moves some coordinate by a leaf's
// value, which rounding to whole pixels could hide.
void expectSameShape(const dlib::matrix<float, 0, 1> &got, const dlib::matrix<float, 0, 1> &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (long i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::memcmp(&got(i), &expected(i), sizeof(float)), 0) << "coordinate " << i << ": " << got(i) << " against " << expected(i);
}

void expectSamePoints(const dlib::full_object_detection &got, const dlib::full_object_detection &expected)
{
    ASSERT_EQ(got.num_parts(), expected.num_parts());
    for (unsigned long i = 0; i < got.num_parts(); ++i)
        EXPECT_EQ(got.part(i), expected.part(i)) << "point " << i;
}

// A made-up cascade of `points` points with trees of every depth from none to four, random splits
// over a random picture: both ways at every split are taken, and some differences equal their
// threshold.
struct MadeUpModel {
    std::string bytes;
    cv::Mat picture;

    explicit MadeUpModel(int points = 6)
        : picture(160, 200, CV_8UC1)
    {
        std::mt19937 random(56);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        constexpr int pixelsPerCascade = 40;
        dlib::matrix<float, 0, 1> initialShape(2 * points);
        for (long i = 0; i < initialShape.size(); ++i)
            initialShape(i) = 0.2f + 0.6f * unit(random);
        std::vector<std::vector<dlib::impl::regression_tree>> forests(4);
        std::vector<std::vector<dlib::vector<float, 2>>> pixelCoordinates(forests.size());
        for (size_t c = 0; c < forests.size(); ++c) {
            for (int p = 0; p < pixelsPerCascade; ++p)
                pixelCoordinates[c].push_back(dlib::vector<float, 2>(1.4f * unit(random) - 0.2f, 1.4f * unit(random) - 0.2f));
            for (int t = 0; t < 25; ++t) {
                dlib::impl::regression_tree tree;
                const unsigned long leaves = 1ul << ((t + c) % 5);
                for (unsigned long s = 0; s + 1 < leaves; ++s) {
                    // Every other threshold a difference the picture's pixels can make exactly.
                    const float threshold = s % 2 ? 120.f * unit(random) - 60.f : 10.f * float(int(random() % 9) - 4);
                    tree.splits.push_back({static_cast<unsigned long>(random() % pixelsPerCascade),
                                           static_cast<unsigned long>(random() % pixelsPerCascade), threshold});
                }
                for (unsigned long l = 0; l < leaves; ++l) {
                    dlib::matrix<float, 0, 1> leaf(initialShape.size());
                    for (long i = 0; i < leaf.size(); ++i)
                        leaf(i) = 0.01f * unit(random) - 0.005f;
                    tree.leaf_values.push_back(leaf);
                }
                forests[c].push_back(tree);
            }
        }
        std::ostringstream out;
        dlib::serialize(dlib::shape_predictor(initialShape, forests, pixelCoordinates), out);
        bytes = out.str();
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x)
                picture.at<unsigned char>(y, x) = static_cast<unsigned char>(100 + 10 * (random() % 8));
    }

    // The model with one split of the last cascade's last tree reading `pixel`.
    static std::string withSplitReading(unsigned long pixel)
    {
        std::istringstream in(MadeUpModel().bytes);
        DlibModel model(in);
        model.forests.back().back().splits.at(0).idx2 = pixel;
        std::ostringstream out;
        dlib::serialize(1, out);
        dlib::serialize(model.initialShape, out);
        dlib::serialize(model.forests, out);
        dlib::serialize(model.anchors, out);
        dlib::serialize(model.deltas, out);
        return out.str();
    }
};

} // namespace

// The packed cascade arrives at exactly dlib's shape and points on every fixture face, from the
// detector's box and from boxes shifted, grown and shrunk off it.
TEST(PackedShapePredictor, placesTheSamePointsAsDlibsOwn)
{
    std::ifstream in(BRIMLET_SHAPE_PREDICTOR, std::ios::binary);
    const PackedShapePredictor packed(in);
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();

    struct Case {
        cv::Mat grey;
        dlib::rectangle box;
        std::string name;
    };
    std::vector<Case> cases;
    const QString faces = QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/");
    for (const QString &person : {QStringLiteral("John_Salley"), QStringLiteral("John_Savage"), QStringLiteral("John_Schneider")}) {
        for (const QString &name : QDir(faces + person).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            SCOPED_TRACE((person + QLatin1Char('/') + name).toStdString());
            QImage frame(640, 480, QImage::Format_RGB32);
            frame.fill(QColor(128, 128, 128));
            QPainter(&frame).drawImage(245, 165, QImage(faces + person + QLatin1Char('/') + name));
            const cv::Mat grey = OpenCvImage::grey(frame);
            const std::vector<dlib::rectangle> found = detector(dlib::cv_image<unsigned char>(grey));
            ASSERT_EQ(found.size(), 1u);
            for (const dlib::rectangle &box : {found[0], dlib::translate_rect(found[0], 7, -5), dlib::translate_rect(found[0], -11, 8),
                                               dlib::grow_rect(found[0], 9), dlib::shrink_rect(found[0], 6)})
                cases.push_back({grey, box, (person + QLatin1Char('/') + name).toStdString()});
        }
    }
    ASSERT_EQ(cases.size(), 60u);

    // One of dlib's forms of the model at a time: each is over 100 MB.
    {
        std::ifstream again(BRIMLET_SHAPE_PREDICTOR, std::ios::binary);
        const DlibModel own(again);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const dlib::cv_image<unsigned char> image(c.grey);
            const dlib::matrix<float, 0, 1> expected = own.shape(image, c.box);
            for (CpuLevel level : runnableCpuLevels()) {
                SCOPED_TRACE(int(level));
                expectSameShape(packed.normalizedShape(image, c.box, level), expected);
            }
        }
    }
    dlib::shape_predictor own;
    dlib::deserialize(BRIMLET_SHAPE_PREDICTOR) >> own;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const dlib::cv_image<unsigned char> image(c.grey);
        const dlib::full_object_detection got = packed(image, c.box);
        ASSERT_EQ(got.num_parts(), 68u);
        expectSamePoints(got, own(image, c.box));
    }
}

// Trees of other depths than the landmark model's, mixed in one cascade, walk as dlib walks them;
// shapes of other sizes (a part of a register, several registers, more than are kept at once) are
// summed as dlib sums them.
TEST(PackedShapePredictor, walksTreesOfEveryDepthAsDlibDoes)
{
    for (int points : {6, 45, 68, 80}) {
        SCOPED_TRACE(points);
        const MadeUpModel made(points);
        std::istringstream packedIn(made.bytes), ownIn(made.bytes), referenceIn(made.bytes);
        const PackedShapePredictor packed(packedIn);
        dlib::shape_predictor own;
        dlib::deserialize(own, ownIn);
        const DlibModel reference(referenceIn);
        const dlib::cv_image<unsigned char> image(made.picture);
        for (const dlib::rectangle &box : {dlib::rectangle(20, 15, 140, 135), dlib::rectangle(60, 40, 130, 110),
                                           dlib::rectangle(-30, -20, 90, 100), dlib::rectangle(100, 70, 260, 230)}) {
            SCOPED_TRACE(box);
            const dlib::matrix<float, 0, 1> expected = reference.shape(image, box);
            for (CpuLevel level : runnableCpuLevels()) {
                SCOPED_TRACE(int(level));
                expectSameShape(packed.normalizedShape(image, box, level), expected);
            }
            expectSamePoints(packed(image, box), own(image, box));
        }
    }
}

// A split that reads a pixel its cascade does not sample is refused at loading: walking it would
// read past the cascade's pixels.
TEST(PackedShapePredictor, refusesSplitsReadingPixelsTheCascadeDoesNotSample)
{
    struct Row {
        unsigned long pixel;
        bool loads;
    };
    for (const Row &row : {Row{39, true}, Row{40, false}, Row{65535, false}, Row{65536, false}, Row{1ul << 33, false}}) {
        SCOPED_TRACE(row.pixel);
        std::istringstream in(MadeUpModel::withSplitReading(row.pixel));
        if (row.loads)
            EXPECT_NO_THROW(PackedShapePredictor{in});
        else
            EXPECT_THROW(PackedShapePredictor{in}, dlib::serialization_error);
    }
}
