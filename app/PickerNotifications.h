#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>

#include <functional>

// The named notifications between the pickers and the screens that show them. Each carries one
// user-information key whose value is an ordered list: element 0 an index, element 1 (where
// there is one) a title or an object.
namespace PickerNotifications {

struct Kind
{
    QString name;
    QString infoKey;
};

// The theme browser: a finished theme was tapped, [theme index].
Kind selectedIndexPage();
// The theme browser: a theme to download was tapped, [theme index, its slot's progress bar].
Kind download();
// The theme and frame pages came to rest, [page].
Kind changePageTableView();
Kind changePageFrameTableView();
// The frame picker: a frame was tapped, [frame number, frame name].
Kind selectedFrameIndex();
// The composer's strips: an item was tapped, [index, title].
Kind selectedAccessoryIndex();
Kind selectedMusicIndex();

// What a notification of one of these kinds carries; elements it lacks are 0, empty or null.
struct Choice
{
    int index = 0;
    QString title;
    QObject *object = nullptr;
};

void post(const Kind &kind, QObject *sender, int index);
void post(const Kind &kind, QObject *sender, int index, const QString &title);
void post(const Kind &kind, QObject *sender, int index, QObject *object);

Choice choiceOf(const Kind &kind, const platform::Notification &notification);

// Observes the kind from now until the observer is destroyed.
void observe(QObject *observer, const Kind &kind, std::function<void(const platform::Notification &)> handler);

} // namespace PickerNotifications
