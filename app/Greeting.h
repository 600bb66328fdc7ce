#pragma once

#include "platform/media/PictureList.h"

#include <QString>

#include <optional>

// What one greeting is made of while the user goes through the screens: the theme and frame
// chosen, the five picture lists, the voice file, the video's name and link, and the text
// sent with the link. A plain object (no widgets).
//
// Ownership and flow: the application delegate owns the one Greeting of the run (and keeps
// the old field names as accessors onto it). Every screen of the forward chain receives it
// from the screen that creates it, reads what earlier screens left and writes its own result:
//
//   theme browser   nThemeIndex
//   frame picker    nPicFrameIndex, framePictures (emptied, then filled in file order)
//   capture         headPictures (appended from the capture queue; the list is locked)
//   composer        accessoryPictures, then headFramePictures and readyPictures (composition);
//                   the voice goes to HomePaths::voiceFile()
//   share screen    reads readyPictures and the voice; writes finalVideoName, shareVideoURL, smsMsg
//
// The lists are created once and emptied in place by the steps below, named after the
// moment a screen takes them; only the composition may make readyPictures name the very
// list object of headFramePictures (both pointers then share one list).
class Greeting
{
public:
    Greeting(); // indexes 0, the five lists empty

    // Launch: the five lists made afresh, empty, in the order the launch names them.
    void createPictureLists();

    // --- what the user chose -------------------------------------------------------------
    qint32 nThemeIndex = 0;    // position in the fixed theme list
    qint32 nPicFrameIndex = 0; // frame number on the frame picker's pages (informative)

    // --- the five picture lists ----------------------------------------------------------
    platform::PictureListPtr headPictures;      // head frames in capture order, at the video's size
    platform::PictureListPtr framePictures;     // the chosen frame's picture sequence
    platform::PictureListPtr accessoryPictures; // the placed accessory's picture sequence
    platform::PictureListPtr readyPictures;     // the final pictures of the video
    platform::PictureListPtr headFramePictures; // head frames under the frame pictures

    // --- voice, video and sharing --------------------------------------------------------
    QString finalVideoName;               // 32 uppercase hexadecimal digits + ".mp4"
    std::optional<QString> shareVideoURL; // the (shortened) link of the uploaded video
    std::optional<QString> smsMsg;        // the blessing text offered with the link

    // --- the emptying steps ----------------------------------------------------------------
    // Main menu, start: every list (head, accessory, ready, frame, head-frame).
    void emptyForNewGreeting();
    // Capture screen loaded: head, accessory, ready, head-frame (the frame pictures stay).
    void emptyForCapture();
    // Capture screen releasing its session: accessory, ready.
    void emptyCaptureLeftovers();
    // Composer loaded: accessory, head-frame, ready.
    void emptyForComposer();
    // Composer destroyed: accessory, head-frame, ready, head.
    void emptyAfterComposer();
    // Share screen discarded, or the upload completed: accessory, head-frame, ready, head, frame.
    void emptyAfterShare();
};
