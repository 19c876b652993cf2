#include "CannyEdges.h"
#include "RunnableCpuLevels.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

struct EdgeCase {
    std::string name;
    cv::Mat grey;
};

// Photos as the bezel search sees them (half size, blurred) and whole; noise of sizes that are no
// whole vector, down to one pixel; flat shapes whose outlines have runs of equal magnitudes, where
// the rules for ties decide; and a view into a larger image.
std::vector<EdgeCase> edgeCases()
{
    std::vector<EdgeCase> cases;
    for (const char *name : {"scenes/dogs.jpg", "scenes/Tom_Cruise_avp_2014_4.jpg", "John_Salley/000183_02159543.jpg"}) {
        const cv::Mat photo =
            cv::imread(std::string(BRIMLET_TEST_FIXTURES) + "/faces/" + name, cv::IMREAD_GRAYSCALE);
        EXPECT_FALSE(photo.empty()) << name;
        if (photo.empty())
            continue;
        cv::Mat half;
        cv::resize(photo, half, cv::Size(photo.cols / 2, photo.rows / 2), 0, 0, cv::INTER_AREA);
        cv::GaussianBlur(half, half, cv::Size(5, 5), 0);
        cases.push_back({std::string(name) + " half, blurred", half});
        cases.push_back({name, photo});
        cases.push_back({std::string(name) + " inner view", photo(cv::Rect(3, 5, photo.cols / 2 + 1, photo.rows / 3))});
    }
    cv::RNG rng(56);
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(2, 1), cv::Size(1, 5), cv::Size(3, 3), cv::Size(17, 5),
                                cv::Size(33, 64), cv::Size(129, 71)}) {
        cv::Mat noise(size, CV_8UC1);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        cases.push_back({"noise " + std::to_string(size.width) + "x" + std::to_string(size.height), noise.clone()});
        cv::GaussianBlur(noise, noise, cv::Size(3, 3), 0);
        cases.push_back({"blurred noise " + std::to_string(size.width) + "x" + std::to_string(size.height), noise});
    }
    cv::Mat shapes(97, 131, CV_8UC1, cv::Scalar(40));
    cv::rectangle(shapes, cv::Rect(10, 12, 50, 30), cv::Scalar(200), cv::FILLED);
    cv::circle(shapes, cv::Point(90, 60), 25, cv::Scalar(120), cv::FILLED);
    cv::line(shapes, cv::Point(0, 96), cv::Point(130, 0), cv::Scalar(255), 2);
    cv::rectangle(shapes, cv::Rect(70, 5, 1, 1), cv::Scalar(90), cv::FILLED);
    cases.push_back({"flat shapes", shapes});
    return cases;
}

} // namespace

TEST(CannyEdges, marksTheSamePixelsAsOpenCvsCanny)
{
    const std::vector<std::pair<int, int>> thresholds = {{30, 90}, {0, 0}, {10, 20}, {90, 30}, {200, 600}};
    for (const EdgeCase &edgeCase : edgeCases())
        for (const auto &[low, high] : thresholds)
            for (const CpuLevel level : runnableCpuLevels()) {
                SCOPED_TRACE(edgeCase.name + ", thresholds " + std::to_string(low) + " and " + std::to_string(high) +
                             ", level " + std::to_string(int(level)));
                cv::Mat expected, edges;
                cv::Canny(edgeCase.grey, expected, low, high);
                CannyEdges::detect(edgeCase.grey, edges, low, high, level);
                ASSERT_EQ(edges.size(), expected.size());
                ASSERT_EQ(edges.type(), CV_8UC1);
                EXPECT_EQ(cv::countNonZero(edges != expected), 0);
            }
}
