/*
 * Builds one cell per channel, a button over a label, and arranges the cells in centred rows.
 * add() stores each cell in m_cells and relayout() then rebuilds the rows from that list, ending
 * in setScale() so that the new cell gets its sizes too. The widgets belong to their Qt parents;
 * m_cells holds plain pointers to them.
 */
#include "share/screens/ShareChannelGrid.h"

#include "share/screens/ShareChannel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {
// Rounds to the nearest pixel, halves away from zero: 78 points at scale 1.25 are 97.5 and become
// 98.
int scaled(int points, double scale) { return int(std::lround(points * scale)); }
} // namespace

ShareChannelGrid::ShareChannelGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("channelGrid"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
}

QPushButton *ShareChannelGrid::add(const ShareChannel &channel)
{
    auto *cell = new QWidget(this);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *button = new QPushButton(cell);
    button->setObjectName(channel.id() + QStringLiteral("Btn"));
    button->setProperty("shareChannel", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("border-image: url(:/bundle/%1);").arg(channel.picture()));
    button->setAccessibleName(channel.label());
    button->setAccessibleDescription(channel.description());
    auto *label = new QLabel(channel.label(), cell);
    label->setObjectName(channel.id() + QStringLiteral("Label"));
    label->setProperty("shareChannel", true);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(label);
    m_cells.push_back({cell, button, label});
    relayout();
    return button;
}

QPushButton *ShareChannelGrid::button(int index) const
{
    return index >= 0 && std::size_t(index) < m_cells.size() ? m_cells[std::size_t(index)].button : nullptr;
}

void ShareChannelGrid::setScale(double scale)
{
    // Kept so that relayout() can apply the same scale to cells added later.
    m_scale = scale;
    for (const Cell &cell : m_cells) {
        cell.cell->setFixedWidth(scaled(kCellWidth, scale));
        cell.button->setFixedSize(scaled(kButtonSize, scale), scaled(kButtonSize, scale));
        cell.label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(scaled(kLabelPixels, scale)));
    }
    m_rows->setSpacing(scaled(kRowSpacing, scale));
}

void ShareChannelGrid::relayout()
{
    // Rows of kColumns, each centred by a stretch on either side.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // takeAt() gives up the layout's ownership, so each item has to be deleted here. A row is
        // emptied first and then deleted as an item of m_rows.
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0))
                delete inner; // the cells stay: only their places go
        }
        delete item;
    }
    // Seven cells make two rows, 0 to 3 and 4 to 6; std::min() ends the second at the end of the
    // list.
    for (std::size_t first = 0; first < m_cells.size(); first += kColumns) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch(1);
        for (std::size_t i = first; i < std::min(m_cells.size(), first + kColumns); ++i)
            row->addWidget(m_cells[i].cell);
        row->addStretch(1);
        m_rows->addLayout(row);
    }
    setScale(m_scale);
}
