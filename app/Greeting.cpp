/*
 * Creates the five picture lists of a greeting and empties chosen subsets of them in place, so
 * that holders of the same list pointers see the emptying too.
 */
#include "app/Greeting.h"

namespace {
// Takes addresses so that no shared pointer is copied; a null list is skipped, and a list named
// twice is simply emptied twice.
void empty(std::initializer_list<const platform::PictureListPtr *> lists)
{
    for (const platform::PictureListPtr *list : lists)
        if (*list)
            (*list)->removeAll();
}
} // namespace

Greeting::Greeting() { createPictureLists(); }

void Greeting::createPictureLists()
{
    headPictures = std::make_shared<platform::PictureList>();
    framePictures = std::make_shared<platform::PictureList>();
    accessoryPictures = std::make_shared<platform::PictureList>();
    readyPictures = std::make_shared<platform::PictureList>();
    headFramePictures = std::make_shared<platform::PictureList>();
}

void Greeting::emptyForNewGreeting()
{
    empty({&headPictures, &accessoryPictures, &readyPictures, &framePictures, &headFramePictures});
}

void Greeting::emptyForCapture() { empty({&headPictures, &accessoryPictures, &readyPictures, &headFramePictures}); }

// When readyPictures and headFramePictures point to one list, this empties both.
void Greeting::emptyCaptureLeftovers() { empty({&accessoryPictures, &readyPictures}); }

void Greeting::emptyForComposer() { empty({&accessoryPictures, &headFramePictures, &readyPictures}); }

void Greeting::emptyAfterComposer() { empty({&accessoryPictures, &headFramePictures, &readyPictures, &headPictures}); }

void Greeting::emptyAfterShare()
{
    empty({&accessoryPictures, &headFramePictures, &readyPictures, &headPictures, &framePictures});
}
