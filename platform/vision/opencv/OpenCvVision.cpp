// The vision module: OpenCV's frontal-face cascade and connected regions behind the program's
// Vision interface. Built as a module of its own and loaded at run time; it shares no state
// with the program but what it is handed.

#include "platform/vision/Vision.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace {

using platform::vision::GreyPixels;
using platform::vision::Region;

cv::Mat wrap(const GreyPixels &pixels)
{
    return cv::Mat(pixels.height, pixels.width, CV_8UC1, const_cast<uchar *>(pixels.bits), size_t(pixels.bytesPerLine));
}

class OpenCvVision final : public platform::vision::Vision
{
public:
    explicit OpenCvVision(cv::CascadeClassifier cascade) : m_cascade(std::move(cascade)) {}

    std::vector<QRect> faces(const GreyPixels &picture, int minimumSide, int maximumSide) override
    {
        std::vector<QRect> found;
        if (!picture.bits || picture.width <= 0 || picture.height <= 0 || minimumSide > maximumSide)
            return found;
        try {
            // As it is: evening the histogram out first loses a small face on a plain wall.
            std::vector<cv::Rect> boxes;
            std::lock_guard lock(m_mutex); // the cascade keeps working state of its own
            m_cascade.detectMultiScale(wrap(picture), boxes, 1.1, 3, cv::CASCADE_SCALE_IMAGE, cv::Size(minimumSide, minimumSide),
                                       cv::Size(maximumSide, maximumSide));
            for (const cv::Rect &box : boxes)
                found.emplace_back(box.x, box.y, box.width, box.height);
        } catch (const std::exception &) {
            found.clear();
        }
        return found;
    }

    std::vector<Region> regions(const GreyPixels &mask) override
    {
        std::vector<Region> result;
        if (!mask.bits || mask.width <= 0 || mask.height <= 0)
            return result;
        try {
            cv::Mat labels;
            cv::Mat stats;
            cv::Mat centroids;
            const int count = cv::connectedComponentsWithStats(wrap(mask), labels, stats, centroids, 4, CV_32S);
            for (int label = 1; label < count; ++label) // 0 is the background
                result.push_back({QRect(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                                        stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT)),
                                  stats.at<int>(label, cv::CC_STAT_AREA)});
        } catch (const std::exception &) {
            result.clear();
        }
        return result;
    }

private:
    std::mutex m_mutex;
    cv::CascadeClassifier m_cascade;
};

void tell(char *why, int whyLength, const std::string &text)
{
    if (!why || whyLength <= 0)
        return;
    const size_t length = std::min(text.size(), size_t(whyLength - 1));
    std::memcpy(why, text.data(), length);
    why[length] = '\0';
}

} // namespace

extern "C" __attribute__((visibility("default"))) platform::vision::Vision *
miravelt_create_vision(const char *cascadeFile, char *why, int whyLength)
{
    try {
        // Detection runs on the thread that asks, on one core: the capture queue's budget is
        // one core's, and the other belongs to the screen.
        cv::setNumThreads(0);
        cv::CascadeClassifier cascade;
        if (!cascadeFile || !cascade.load(cascadeFile) || cascade.empty()) {
            tell(why, whyLength, std::string("the face cascade cannot be read from ") + (cascadeFile ? cascadeFile : "(none)"));
            return nullptr;
        }
        return new OpenCvVision(std::move(cascade));
    } catch (const std::exception &error) {
        tell(why, whyLength, error.what());
        return nullptr;
    }
}
