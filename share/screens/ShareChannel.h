#pragma once

#include <QObject>
#include <QString>

#include <optional>

class Greeting;

namespace platform {
class DesktopRoutes;
}
namespace platform::ui {
class Screen;
}

// What a channel is handed each time it runs: the greeting (its video name, short link and
// blessing), the exported video, the link to hand on, the desktop's routes for hand-overs,
// and the screen that presents whatever the channel shows.
struct ShareContext
{
    Greeting &greeting;
    QString videoPath;               // the exported file; empty until the render has ended
    platform::ui::Screen &presenter; // the share screen
    // The video's link: the short link, or the video page's own address when the short-link
    // service gave none (the user has been told). Empty for a channel that needs no link.
    QString link;
    platform::DesktopRoutes &routes; // text messages, the messenger: looked up once, cached
};

// One way of sharing the greeting video from the share screen: the button it has there (its
// id, picture, label and description), what it needs first, and what it does.
//
// A press is worked by the share screen: it plays the button sound and makes nShareType the
// channel's index; a channel that is unavailable is not run (its reason is shown); one that
// needs the upload and finds the video not uploaded yet starts the upload instead, and is run
// again by itself once the upload has completed; one that needs the short link runs once the
// link's answer is in (the request made when the screen loaded, or a new one), with the short
// link or, when the service gave none, the video page's own address and a word to the user.
// Then share() runs.
//
// share() returns at once and never waits for another program; what takes longer reports
// later. The channel tells the user itself what they need to know (its sheet, its messages);
// done() and failed(reason) tell the share screen, on the main thread, from within share() or
// later. A channel that stops because something it needs is missing (no blessing text)
// reports neither.
class ShareChannel : public QObject
{
    Q_OBJECT
public:
    struct Needs
    {
        bool upload = false;    // the video must be on the maker's server
        bool shortLink = false; // the video's short link is asked for when missing
    };

    // What a channel is, given by each kind when it is made.
    struct Facts
    {
        QString id;              // names its controls on the share screen: "<id>Btn", "<id>Label"
        QString picture;         // the button's picture in the application's bundle
        const char *label;       // under the button and its accessible name, and
        const char *description; // what a press does: both QT_TRANSLATE_NOOP in the kind's class
        Needs needs;
        QString actionName;      // the press's name in the developer log ("<name>:need to upload")
    };

    const QString &id() const { return m_facts.id; }
    const QString &picture() const { return m_facts.picture; }
    // In the interface language.
    QString label() const;
    QString description() const;
    Needs needs() const { return m_facts.needs; }
    const QString &actionName() const { return m_facts.actionName; }

    // Why the channel cannot be used at the moment, in the interface language; none when it
    // can. A change is announced by availabilityChanged().
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }

    virtual void share(const ShareContext &context) = 0;

signals:
    void done();
    void failed(const QString &reason);
    void availabilityChanged();

protected:
    explicit ShareChannel(Facts facts) : m_facts(std::move(facts)) {}

private:
    Facts m_facts;
};
