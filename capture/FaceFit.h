#pragma once

#include <QRectF>
#include <QSize>

#include <optional>

// Where the head frame is cut from the camera picture so that the face, with a margin for
// hair and chin, fills the frame's opening, followed from picture to picture: the face's box
// is smoothed over time (still faces stay still, moving ones are followed without lag), and
// the cut may move and zoom only so fast. Coordinates are those of the camera picture as the
// head frame shows it (upright, mirrored for the front camera). Plain values, no threads.
class FaceFit
{
public:
    // The face box grows by these shares of its size: its detector box runs from the brows to
    // the mouth, a head in an opening from the hair to the chin.
    static constexpr double kMarginSide = 0.25;
    static constexpr double kMarginAbove = 0.35;
    static constexpr double kMarginBelow = 0.25;
    // Without a face for this long, the cut goes back to the plain head frame.
    static constexpr double kLostAfterSeconds = 2.0;
    // How fast the cut may change: its centre by this many of its heights a second, its size
    // by this factor a second.
    static constexpr double kMovePerSecond = 1.5;
    static constexpr double kZoomPerSecond = 3.0;
    // The cut is at most this many times as tall as the plain one (a face close to the camera
    // is shrunk no further: beyond the picture its edges repeat) and at least its share.
    static constexpr double kLargestCut = 2.0;
    static constexpr double kSmallestCut = 1.0 / 8;
    // The detector's box wavers by a few hundredths of its size from picture to picture of a
    // face that holds still; changes that small are no movement.
    static constexpr double kStillShare = 0.015;

    // opening: the opening's box in head-frame coordinates; headFrame: the head frame's size.
    FaceFit(const QRectF &opening, QSize headFrame);

    // The cut for the picture taken at timestampUs, whose face (if one was found there) is
    // `face`; plain is the picture's cut without a fit. None while no face has been found, and
    // again once a lost face's cut is back at plain: the head frame is then the plain one.
    std::optional<QRectF> follow(const std::optional<QRectF> &face, const QRectF &plain, qint64 timestampUs);
    const std::optional<QRectF> &region() const { return m_region; }
    // Forgets the face (another camera, or the fit turned on again).
    void reset();

    // The face box with its margin: what fills the opening.
    static QRectF withMargin(const QRectF &face);
    // The cut that puts this face box, as it is, into the opening.
    QRectF fittedRegion(const QRectF &face) const;

private:
    // Smooths one value: little when it hardly moves (the detector's jitter goes), more and more
    // freely the faster it moves (a moving face is followed closely).
    struct Smoother
    {
        double minimumCutoff; // Hz, for a still value
        double speedCoefficient; // cutoff added per unit of speed
        bool started = false;
        double value = 0;
        double speed = 0;
        // deadZone: a change this small counts as none, and larger ones count that much less.
        double follow(double measured, double seconds, double deadZone);
    };

    QRectF m_opening;
    QSize m_headFrame;
    Smoother m_x{0.4, 0.1};
    Smoother m_y{0.4, 0.1};
    Smoother m_side{0.2, 0.05};
    std::optional<QRectF> m_region;
    qint64 m_lastUs = -1;
    qint64 m_lastFaceUs = -1;
};
