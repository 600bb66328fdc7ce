#include "capture/FaceFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDefaultStepSeconds = 1.0 / 8;

// The share of a step an exponential smoother takes towards the new value at this cutoff.
double share(double seconds, double cutoff)
{
    const double tau = 1.0 / (2 * std::numbers::pi * cutoff);
    return 1.0 / (1.0 + tau / seconds);
}

// `from` moved towards `to`, at most `limit` in either direction.
double stepTowards(double from, double to, double limit) { return from + std::clamp(to - from, -limit, limit); }

} // namespace

FaceFit::FaceFit(const QRectF &opening, QSize headFrame) : m_opening(opening), m_headFrame(headFrame) {}

double FaceFit::Smoother::follow(double measured, double seconds, double deadZone)
{
    if (!started) {
        started = true;
        value = measured;
        speed = 0;
        return value;
    }
    const double change = measured - value;
    measured = value + (change > 0 ? 1 : -1) * std::max(0.0, std::abs(change) - deadZone);
    const double measuredSpeed = (measured - value) / seconds;
    speed += share(seconds, 1.0) * (measuredSpeed - speed);
    value += share(seconds, minimumCutoff + speedCoefficient * std::abs(speed)) * (measured - value);
    return value;
}

void FaceFit::reset()
{
    m_x.started = m_y.started = m_side.started = false;
    m_region.reset();
    m_lastUs = -1;
    m_lastFaceUs = -1;
}

QRectF FaceFit::withMargin(const QRectF &face)
{
    return QRectF(face.left() - kMarginSide * face.width(), face.top() - kMarginAbove * face.height(),
                  face.width() * (1 + 2 * kMarginSide), face.height() * (1 + kMarginAbove + kMarginBelow));
}

QRectF FaceFit::fittedRegion(const QRectF &face) const
{
    // The head's height fills the opening's; its centre lands on the opening's centre. The cut
    // keeps the head frame's proportions, so the face keeps its own.
    const QRectF head = withMargin(face);
    const double scale = m_opening.height() / head.height(); // head-frame pixels per camera pixel
    const QSizeF size(m_headFrame.width() / scale, m_headFrame.height() / scale);
    const QPointF topLeft = head.center() - m_opening.center() / scale;
    return QRectF(topLeft, size);
}

std::optional<QRectF> FaceFit::follow(const std::optional<QRectF> &face, const QRectF &plain, qint64 timestampUs)
{
    double seconds = kDefaultStepSeconds;
    if (m_lastUs >= 0 && timestampUs > m_lastUs)
        seconds = std::clamp(double(timestampUs - m_lastUs) / 1e6, 1.0 / 60, 0.5);
    m_lastUs = timestampUs;

    QRectF target;
    if (face && !face->isEmpty()) {
        m_lastFaceUs = timestampUs;
        const double measuredSide = std::sqrt(face->width() * face->height());
        const double still = kStillShare * measuredSide;
        const double side = m_side.follow(measuredSide, seconds, still);
        const QPointF centre(m_x.follow(face->center().x(), seconds, still), m_y.follow(face->center().y(), seconds, still));
        target = fittedRegion(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
        const double height = std::clamp(target.height(), plain.height() * kSmallestCut, plain.height() * kLargestCut);
        if (height != target.height()) {
            // Zoomed no further, about the point that lands on the opening's centre.
            const double ratio = height / target.height();
            const QPointF anchor = target.topLeft() + QPointF(m_opening.center().x() / m_headFrame.width() * target.width(),
                                                              m_opening.center().y() / m_headFrame.height() * target.height());
            target = QRectF(anchor + (target.topLeft() - anchor) * ratio, target.size() * ratio);
        }
    } else {
        if (!m_region)
            return std::nullopt;
        const bool lost = m_lastFaceUs < 0 || double(timestampUs - m_lastFaceUs) / 1e6 >= kLostAfterSeconds;
        if (!lost)
            return m_region; // held where the face was: it may come back at once
        target = plain;
    }

    // From the plain cut the first time; then step by step, never faster than allowed.
    const QRectF from = m_region.value_or(plain);
    const double move = kMovePerSecond * from.height() * seconds;
    const double zoom = std::pow(kZoomPerSecond, seconds);
    const auto resize = [zoom](double length, double wanted) {
        return std::clamp(wanted, length / zoom, length * zoom);
    };
    const QPointF centre(stepTowards(from.center().x(), target.center().x(), move),
                         stepTowards(from.center().y(), target.center().y(), move));
    const QSizeF size(resize(from.width(), target.width()), resize(from.height(), target.height()));
    const QRectF region(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());

    if (!face) {
        // Back at plain: the head frame is the plain one again, and the next face starts afresh.
        const double off = std::max({std::abs(region.left() - plain.left()), std::abs(region.top() - plain.top()),
                                     std::abs(region.right() - plain.right()), std::abs(region.bottom() - plain.bottom())});
        if (off < 0.5) {
            reset();
            return std::nullopt;
        }
    }
    m_region = region;
    return m_region;
}
