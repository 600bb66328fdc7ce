#pragma once

#include "platform/ui/Button.h"

#include <QList>
#include <QObject>

#include <functional>

// The four slot buttons of a list cell: each gets its slot number as tag and, once only
// however often the cell is reused, the cell's action.
inline void wireSlotButtons(const QList<platform::ui::Button *> &buttons, QObject *cell,
                            const std::function<void(platform::ui::Button *)> &action)
{
    for (int tag = 0; tag < buttons.size(); ++tag) {
        platform::ui::Button *button = buttons[tag];
        button->setTag(tag);
        QObject::disconnect(button, &QPushButton::clicked, cell, nullptr);
        QObject::connect(button, &QPushButton::clicked, cell, [action, button] { action(button); });
    }
}
