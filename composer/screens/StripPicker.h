#pragma once

#include "app/PickerNotifications.h"
#include "app/ThemeFolders.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace platform::ui {
class StripItemCell;
class StripView;
} // namespace platform::ui

// One of the composer's two strips (accessories, music): the entries of a theme folder as a
// horizontal row of items, names sorted (the folder map has no order of its own), the
// selection mark on nSelectNumber. A tap on an item's picture posts the strip's notification
// with the item as sender and [index, title] under the strip's user-information key.
class StripPicker : public QWidget
{
    Q_OBJECT
public:
    struct Kind
    {
        PickerNotifications::Kind notification; // selectedAccessoryIndex() or selectedMusicIndex()
        QString itemPrefix;                     // item names for scripts: accessoryItem0, accessoryTitle0, ...
    };

    StripPicker(Kind kind, QWidget *parent = nullptr);

    ThemeFolders::FolderMap dict; // folder entry name -> its paths
    QStringList tmpKeyArr;        // item i shows key i
    qint32 nTableCount = 0;
    qint32 nSelectNumber = -1;    // the chosen item; -1 for none
    platform::ui::StripView *tableView = nullptr;

    // nTableCount = count; the keys from dict; the strip filled again.
    void updateLocalData(int count);
    // The strip shown again, with the mark on nSelectNumber.
    void reloadData();
    // Items drawn larger when the page is (a pad).
    void setScale(double scale);

protected:
    virtual QString titleOf(const QString &key) const = 0;
    virtual QImage thumbnailOf(const QString &key) const = 0;

private:
    // A tap on item index: posts the notification.
    void goToCardAction(int index, const QString &title);
    void sendIndexMsg(platform::ui::StripItemCell *cell, int index, const QString &title);

    Kind m_kind;
};

// The theme's accessories: the folder names, each with its "accessory_" thumbnail.
class AccessoryTableViewController : public StripPicker
{
    Q_OBJECT
public:
    explicit AccessoryTableViewController(QWidget *parent = nullptr); // "AccessoryTableViewController"
    ThemeFolders::FolderMap &accessoryDict() { return dict; }

protected:
    QString titleOf(const QString &key) const override { return key; }
    QImage thumbnailOf(const QString &key) const override;
};

// The theme's music: the file names without ".mp3"; every item shows the note picture.
class MusicTableViewController : public StripPicker
{
    Q_OBJECT
public:
    explicit MusicTableViewController(QWidget *parent = nullptr); // "MusicTableViewController"
    ThemeFolders::FolderMap &musicDict() { return dict; }

protected:
    QString titleOf(const QString &key) const override;
    QImage thumbnailOf(const QString &) const override { return {}; }
};
