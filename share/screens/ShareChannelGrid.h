#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class ShareChannel;

// The share screen's channel buttons, each with its label under it, in rows of up to four
// (the last row centred), in the order of the channel list, which is also the order Tab
// takes. Drawn for a phone's 320 points and grown with the screen by setScale(). The one
// place that decides how the channels are laid out.
class ShareChannelGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kCellWidth = 78;   // points at scale 1; four fit a phone's width
    static constexpr int kButtonSize = 56;
    static constexpr int kLabelPixels = 12;
    static constexpr int kRowSpacing = 8;

    explicit ShareChannelGrid(QWidget *parent = nullptr);

    // The button ("<id>Btn") and label ("<id>Label") of the next channel.
    QPushButton *add(const ShareChannel &channel);
    void setScale(double scale);

    QPushButton *button(int index) const;

private:
    struct Cell
    {
        QWidget *cell;
        QPushButton *button;
        QLabel *label;
    };
    void relayout();

    QVBoxLayout *m_rows = nullptr;
    std::vector<Cell> m_cells;
    double m_scale = 1.0;
};
