/*
 * Shows the entries of a theme folder as a strip and reports taps on them as notifications. The
 * owner fills dict and then calls updateLocalData, which sorts the keys, asks the subclass for
 * each title and thumbnail, and hands the items to the strip view. A tap comes back through the
 * strip view's signal and is posted with its index and title. The tap leaves nSelectNumber alone,
 * so whoever moves the mark sets that field and calls reloadData.
 */
#include "composer/screens/StripPicker.h"

#include "composer/AccessoryFiles.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/StripView.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

StripPicker::StripPicker(Kind kind, QWidget *parent) : QWidget(parent), m_kind(std::move(kind))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tableView = new platform::ui::StripView(this);
    // Read from m_kind because the kind parameter has already been moved from.
    tableView->setItemNamePrefix(m_kind.itemPrefix);
    layout->addWidget(tableView);
    connect(tableView, &platform::ui::StripView::itemTapped, this,
            [this](int index, const QString &title) { goToCardAction(index, title); });
}

void StripPicker::setScale(double scale)
{
    tableView->setItemExtent(int(std::lround(platform::ui::StripItemCell::kExtent * scale)));
}

void StripPicker::updateLocalData(int count)
{
    nTableCount = count;
    tmpKeyArr = dict.keys();
    std::sort(tmpKeyArr.begin(), tmpKeyArr.end());
    QList<platform::ui::StripView::Item> items;
    for (const QString &key : tmpKeyArr)
        items.append({titleOf(key), thumbnailOf(key)});
    // Cutting after the sort keeps item i on tmpKeyArr[i]. With 5 keys, a count of 3 shows the
    // first three and a count of 8 shows all five.
    tableView->setItems(items.mid(0, nTableCount));
    reloadData();
}

void StripPicker::reloadData() { tableView->setSelectedIndex(nSelectNumber); }

void StripPicker::goToCardAction(int index, const QString &title)
{
    platform::devLogf("nCardIndex = %d", index);
    platform::devLog(title);
    sendIndexMsg(tableView->visibleCell(index), index, title);
}

void StripPicker::sendIndexMsg(platform::ui::StripItemCell *cell, int index, const QString &title)
{
    PickerNotifications::post(m_kind.notification, cell, index, title);
}

AccessoryTableViewController::AccessoryTableViewController(QWidget *parent)
    : StripPicker({PickerNotifications::selectedAccessoryIndex(), QStringLiteral("accessory")}, parent)
{
    setObjectName(QStringLiteral("AccessoryTableViewController"));
    tableView->setObjectName(QStringLiteral("accessoryTable"));
}

QImage AccessoryTableViewController::thumbnailOf(const QString &key) const
{
    // An entry without a thumbnail gives a null image and still gets its item.
    const std::optional<QString> thumbnail = AccessoryFiles::thumbnail(dict.value(key));
    return thumbnail ? QImage(*thumbnail) : QImage();
}

MusicTableViewController::MusicTableViewController(QWidget *parent)
    : StripPicker({PickerNotifications::selectedMusicIndex(), QStringLiteral("music")}, parent)
{
    setObjectName(QStringLiteral("MusicTableViewController"));
    tableView->setObjectName(QStringLiteral("musicTable"));
    tableView->setPlaceholderThumbnail(platform::Bundle::picture(QStringLiteral("music_item.png")));
}

QString MusicTableViewController::titleOf(const QString &key) const { return MusicFiles::title(key); }
