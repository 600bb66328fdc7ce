/*
 * Builds the composer screen, where a head, a frame and an optional accessory are shown as
 * animated layers under four tabs, and turns them into the final pictures when the user goes on.
 * loadView creates and places the widgets and must run before viewDidLoad, which fills them and
 * opens the music tab. The pickers report choices as notifications, and VoiceAndMusic reports
 * through signals that are wired to the buttons, the level display and the alerts. The picture
 * lists in the shared Greeting are the input and output of the composition; the image views keep
 * their own pictures, from which emptied lists are refilled. nextStepAction first waits for a
 * complete voice file, then composes and opens the share screen.
 */
#include "composer/screens/DIYViewController.h"

#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "app/InterfaceSounds.h"
#include "app/PickerNotifications.h"
#include "app/ThemeLibrary.h"
#include "app/shared/HomePaths.h"
#include "composer/AccessoryFiles.h"
#include "composer/VoiceAndMusic.h"
#include "composer/screens/StripPicker.h"
#include "composer/screens/WaveView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/Style.h"
#include "ui_DIYViewController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr double kDesignHeight = 480.0; // the layout's page, a short phone's screen

// Gives icon-only controls a name and an explanation that assistive tools can read out.
void describe(QWidget *control, const QString &name, const QString &description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// The selected picture appears through setSelected, which switchTab calls on the four tab buttons.
void setTabImages(platform::ui::Button *button, const char *normal, const char *selected)
{
    button->setImage(platform::Bundle::picture(normal));
    button->setImage(platform::Bundle::picture(selected), platform::ui::Button::State::Selected);
}

// The picture a view shows while its animation stands still: the one it had reached.
QImage currentPicture(const platform::ui::ImageView *view)
{
    const QList<QImage> &pictures = view->animationImages();
    if (!view->isAnimating() || pictures.isEmpty())
        return view->image();
    // The modulo keeps the index inside the list: with 5 pictures, index 7 gives picture 2.
    return pictures.at(view->currentAnimationIndex() % pictures.size());
}
} // namespace

// m_voice exists from construction on, so the destructor can use it even when loadView never ran.
DIYViewController::DIYViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services), m_voice(std::make_unique<VoiceAndMusic>(HomePaths::voiceFile()))
{
    setObjectName(QStringLiteral("DIYViewController"));
}

// The recording is abandoned in the destructor's body because its signals reach recordBtn and
// waveView, child widgets that the base class deletes only afterwards.
DIYViewController::~DIYViewController()
{
    // Leaving while recording keeps no half file and no running timer.
    m_voice->abandonRecording();
    m_services.greeting.emptyAfterComposer();
}

void DIYViewController::loadView()
{
    // The Ui object holds only pointers. setupUi makes the widgets children of this screen, so
    // they outlive this local variable and the members below stay valid.
    Ui::DIYViewController layout;
    layout.setupUi(this);
    backgroundImageView = layout.backgroundImageView;
    headImageView = layout.headImageView;
    frameImageView = layout.frameImageView;
    accessoriesImageView = layout.accessoriesImageView;
    navBarView = layout.navBarView;
    musicView = layout.musicView;
    recordView = layout.recordView;
    accessoriesView = layout.accessoriesView;
    preView = layout.preView;
    musicTabBtn = layout.musicTabBtn;
    recordTabBtn = layout.recordTabBtn;
    accessoriesTabBtn = layout.accessoriesTabBtn;
    previewTabBtn = layout.previewTabBtn;
    backBtn = layout.backBtn;
    nextBtn = layout.nextBtn;
    trashBtn = layout.trashBtn;
    recordBtn = layout.recordBtn;
    playBtn = layout.playBtn;
    speedSlider = layout.speedSlider;
    actIndicator = layout.actIndicator;

    m_page = platform::ui::DesignPage::forCurrentDevice();
    // The size is given in page units, so it has to be set before applyToDesigned converts the
    // layout to the device.
    backgroundImageView->setGeometry(QRect(QPoint(), m_page.size().toSize()));
    m_page.applyToDesigned(this);
    // The layout is drawn for a 480-point phone. On a taller one the panels go to the bottom
    // of the screen, as on the short phone, and the picture with its tabs to the middle of
    // the room above them, rather than leaving the extra height as one empty band below.
    const double extra = std::max(0.0, m_page.size().height() - kDesignHeight);
    // On a page 568 points high, extra is 88: the picture and its tabs move down by 44 points and
    // the panels by 88. On a page of 480 points or less both shifts are 0.
    m_stage = m_page.shiftedDown(extra / 2);
    m_panels = m_page.shiftedDown(extra);
    // applyToDesigned has already placed these parts on the page, so they need only the distance
    // between the two origins, not a full new placement.
    const QPoint stageShift = (m_stage.origin() - m_page.origin()).toPoint();
    for (QWidget *part : std::initializer_list<QWidget *>{headImageView, frameImageView, accessoriesImageView, musicTabBtn,
                                                          recordTabBtn, accessoriesTabBtn, previewTabBtn, actIndicator})
        part->move(part->pos() + stageShift);
    // Read after the move above and kept, because the view's own geometry changes with each
    // accessory that is chosen, turned or dragged. New accessories start with their top left
    // corner here.
    m_homeCorner = accessoriesImageView->geometry().topLeft();

    backgroundImageView->setImage(platform::Bundle::pictureForScale("composer_background.png", m_page.pixelsPerPoint()));
    backBtn->setImage(platform::Bundle::picture("btn_back.png"));
    nextBtn->setImage(platform::Bundle::picture("btn_next.png"));
    trashBtn->setImage(platform::Bundle::picture("btn_trash.png"));
    recordBtn->setImage(platform::Bundle::picture("btn_record.png"));
    recordBtn->setImage(platform::Bundle::picture("btn_record_on.png"), platform::ui::Button::State::Selected);
    setTabImages(musicTabBtn, "tab_music.png", "tab_music_on.png");
    setTabImages(recordTabBtn, "tab_record.png", "tab_record_on.png");
    setTabImages(accessoriesTabBtn, "tab_accessory.png", "tab_accessory_on.png");
    setTabImages(previewTabBtn, "tab_preview.png", "tab_preview_on.png");
    playBtn->setTitleColor(Qt::white);
    // The idle title is 30", the same one that a failed recording brings back.
    playBtn->setTitle(VoiceAndMusic::countdownTitle(VoiceAndMusic::kCountdownStart - 1));
    // The button only displays the seconds; clicks pass through it to what lies behind.
    playBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.speedLabel->setText(tr("速度"));
    layout.speedLabel->setFont(platform::ui::style::font(m_page.length(13)));
    playBtn->setFont(platform::ui::style::font(m_page.length(22), true));
    // The layers only show; a drag anywhere on them reaches the screen itself.
    for (QWidget *layer : std::initializer_list<QWidget *>{backgroundImageView, headImageView, frameImageView,
                                                            accessoriesImageView, navBarView})
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);

    describe(backBtn, tr("返回"), tr("回到拍摄头像"));
    describe(nextBtn, tr("下一步"), tr("合成祝福视频并去分享"));
    describe(trashBtn, tr("去掉饰品"), tr("去掉放上的饰品"));
    describe(musicTabBtn, tr("音乐"), tr("选择背景音乐"));
    describe(recordTabBtn, tr("录音"), tr("录一段祝福的话"));
    describe(accessoriesTabBtn, tr("饰品"), tr("放上饰品，拖动、旋转、缩放"));
    describe(previewTabBtn, tr("预览"), tr("预览动画并播放录音"));
    describe(recordBtn, tr("录音"), tr("开始或停止录音，最长30秒"));
    describe(playBtn, tr("剩余秒数"), tr("录音还剩的秒数"));
    describe(speedSlider, tr("速度"), tr("调整播放速度"));

    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
    connect(nextBtn, &QPushButton::clicked, this, [this] { nextStepAction(nextBtn); });
    connect(trashBtn, &QPushButton::clicked, this, [this] {
        removeAccessoriesAction(trashBtn);
        // Without this the picker would still count the removed accessory as selected, and the
        // next tap on it would be taken as a second tap, which removes instead of placing.
        accessoryTableViewController->nSelectNumber = -1;
        accessoryTableViewController->reloadData();
    });
    connect(musicTabBtn, &QPushButton::clicked, this, [this] { musicTabAction(musicTabBtn); });
    connect(recordTabBtn, &QPushButton::clicked, this, [this] { recordTabAction(recordTabBtn); });
    connect(accessoriesTabBtn, &QPushButton::clicked, this, [this] { accessoriesTabAction(accessoriesTabBtn); });
    connect(previewTabBtn, &QPushButton::clicked, this, [this] { previewTabAction(previewTabBtn); });
    // The button asks m_voice whether a recording runs instead of keeping a state of its own. Its
    // selected look follows recordingChanged, so it is also right when the countdown or a failure
    // ends the recording.
    connect(recordBtn, &QPushButton::clicked, this, [this] {
        if (m_voice->isRecording())
            stopRecord(recordBtn);
        else
            startRecord(recordBtn);
    });
    connect(speedSlider, &QSlider::valueChanged, this, [this] { changeSpeedAction(speedSlider); });

    connect(m_voice.get(), &VoiceAndMusic::countdownTitleChanged, playBtn, &platform::ui::Button::setTitle);
    // The level is the average power in dB plus 40. waveView is created only in viewDidLoad, so no
    // recording may start before that.
    connect(m_voice.get(), &VoiceAndMusic::levelChanged, this, [this](float level) {
        waveView->setX(level);
        waveView->update();
    });
    connect(m_voice.get(), &VoiceAndMusic::recordingChanged, recordBtn, &platform::ui::Button::setSelected);
    connect(m_voice.get(), &VoiceAndMusic::recordingTooShort, this, [] {
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), tr("亲，录音太短啦！"));
    });
    connect(m_voice.get(), &VoiceAndMusic::recorderFailed, this, [](platform::RecordingFailure reason) {
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), recorderFailureText(reason));
    });
    // Continues a next step that had to wait for the voice file. The flag is cleared before the
    // call, so one request leads to one continuation, and nextStepAction runs again from its first
    // check. voiceReady also follows an input failure, so the request does not stay pending.
    connect(m_voice.get(), &VoiceAndMusic::voiceReady, this, [this] {
        if (std::exchange(m_nextStepWhenVoiceReady, false))
            nextStepAction(nextBtn);
    });
}

// Prepares the screen in an order that matters: the accessory's untouched transform is noted
// before any choice can change it, waveView is created before the first tab switch raises it, and
// both pickers exist before their panels can be shown.
void DIYViewController::viewDidLoad()
{
    // A voice file left from an earlier visit would make hasVoice() true without anything having
    // been recorded here.
    m_voice->deleteRecordAudio();

    // Qt delivers touch events only to widgets with this attribute, and the two gestures below
    // depend on them.
    setAttribute(Qt::WA_AcceptTouchEvents);
    const auto onAccessoriesTab = [this] { return m_tab == Tab::Accessories; };
    m_rotation = new platform::ui::RotationGestureRecognizer(this, [this, onAccessoriesTab](auto *recognizer) {
        using State = platform::ui::GestureRecognizer::State;
        if (recognizer->state() != State::Began && recognizer->state() != State::Changed)
            return;
        // Spent on every tab, so a turn made elsewhere is not carried over to the accessories tab.
        if (onAccessoriesTab())
            rotatePiece(recognizer->rotation());
        // After the reset the next report holds only the turn made since this one. rotatePiece
        // adds each report to the transform, so a running total would be counted again and again.
        recognizer->setRotation(0);
    });
    m_pinch = new platform::ui::PinchGestureRecognizer(this, [this, onAccessoriesTab](auto *recognizer) {
        using State = platform::ui::GestureRecognizer::State;
        if (recognizer->state() != State::Began && recognizer->state() != State::Changed)
            return;
        if (onAccessoriesTab())
            scalePiece(recognizer->scale());
        // The neutral value is 1 because scalePiece multiplies. Two reports of 1.1 give 1.21 in
        // total.
        recognizer->setScale(1);
    });

    accessoriesImageView->hide();
    bAccessorySelected = false;
    // The starting transform, which selectedAccessoryIndexAction gives to every newly placed
    // accessory.
    oriAccessoryTransform = accessoriesImageView->transform();

    initAudioSession();
    initFirstImage();
    m_services.greeting.emptyForComposer();
    loadHeadGifAnimation();
    loadFrameGifAnimation();

    // Coordinates of the 320 by 480 design. The panels end at 416 + 57 = 473, close above its
    // lower edge; on a 568-point page m_panels moves them 88 points down, to 504.
    m_panels.place(musicView, QRectF(0, 416, 320, 57));
    m_panels.place(recordView, QRectF(8, 416, 305, 57));
    m_panels.place(accessoriesView, QRectF(0, 416, 320, 57));
    m_panels.place(preView, QRectF(8, 416, 305, 57));

    initAccessoryToolBar();
    initMusicToolBar();
    // Last, because switchTab needs waveView, the loaded layers and the panels in place.
    musicTabAction(musicTabBtn);
}

// nextStepAction and backAction start the activity indicator and leave it running, so it is
// stopped here when the screen appears again. The room for final pictures was given back at the
// next step and is prepared anew.
void DIYViewController::viewWillAppear(bool)
{
    actIndicator->stopAnimating();
    actIndicator->hide();
    prepareFinalPictureMemory();
}

// Passes the greeting's own list pointers, so the composed pictures end up in the greeting itself.
// The frame's rectangle and the accessory's placement are taken at the moment of the call, so an
// object made before a later drag would use the old position.
FrameComposition DIYViewController::composition() const
{
    Greeting &greeting = m_services.greeting;
    return FrameComposition({greeting.headPictures, greeting.framePictures, greeting.accessoryPictures,
                             greeting.headFramePictures, greeting.readyPictures},
                            frameViewRect(), accessoryPlacement());
}

// Reserves memory for the final pictures ahead of the next step, and gives it back where none will
// be needed. The answer depends on whether an accessory is placed and on the length of the layers,
// so it is asked again when the screen appears and after an accessory is added or removed.
void DIYViewController::prepareFinalPictureMemory()
{
    const Greeting &greeting = m_services.greeting;
    // Final pictures still there are handed on as they are: nothing will be composed.
    if (!greeting.readyPictures->isEmpty()) {
        m_finalPictureMemory.giveBack();
        return;
    }
    // The layers this screen shows are what the lists hold again at the next step.
    const auto count = [](const platform::PictureListPtr &list, const platform::ui::ImageView *view) {
        return std::max(list->count(), qsizetype(view->animationImages().size()));
    };
    // Without an accessory the final pictures are drawn in the head frames' own memory.
    if (!accessoryPlacement()) {
        m_finalPictureMemory.giveBack();
        return;
    }
    // The longest layer sets the number: 8 head, 12 frame and 5 accessory pictures need room for
    // 12.
    qsizetype pictures = std::max(count(greeting.headPictures, headImageView), count(greeting.framePictures, frameImageView));
    pictures = std::max(pictures, count(greeting.accessoryPictures, accessoriesImageView));
    m_finalPictureMemory.prepare(composition().finalPictureSize(), QImage::Format_ARGB32_Premultiplied, pictures);
}

void DIYViewController::initAudioSession()
{
    m_voice->initAudioSession();
    waveView = new WaveView(QPointF(25, 150), m_stage.scale(), this);
    // The constructor receives the stage's scale but not its origin, which is added here.
    waveView->move(waveView->pos() + m_stage.origin().toPoint());
    waveView->show();
    waveView->raise();
}

// Sets the still picture of both layers. The view's own animation comes first, because the
// greeting's list may have been emptied by a composition, and because after one the head view
// holds pictures that already include the frame. A layer with neither source keeps its current
// image.
void DIYViewController::initFirstImage()
{
    if (!headImageView->animationImages().isEmpty())
        headImageView->setImage(headImageView->animationImages().first());
    else if (!m_services.greeting.headPictures->isEmpty())
        headImageView->setImage(m_services.greeting.headPictures->at(0));
    if (!frameImageView->animationImages().isEmpty())
        frameImageView->setImage(frameImageView->animationImages().first());
    else if (!m_services.greeting.framePictures->isEmpty())
        frameImageView->setImage(m_services.greeting.framePictures->at(0));
}

namespace {
void loadAnimation(platform::ui::ImageView *view, const QList<QImage> &pictures)
{
    view->setAnimationImages(pictures);
    // The duration covers one whole round, so each picture stays for kPictureSeconds however many
    // there are.
    view->setAnimationDuration(pictures.size() * DIYViewController::kPictureSeconds);
    view->setAnimationRepeatCount(0);
    // Loading leaves the layer still; switchTab or showComposedHeadLayer starts it when it should
    // move.
    view->stopAnimating();
}
} // namespace

// The pictures given to the view also serve as a reserve: refillUsedUpLayers copies them back when
// the list has been emptied.
void DIYViewController::loadHeadGifAnimation() { loadAnimation(headImageView, m_services.greeting.headPictures->snapshot()); }

void DIYViewController::loadFrameGifAnimation()
{
    loadAnimation(frameImageView, m_services.greeting.framePictures->snapshot());
}

void DIYViewController::loadAcceessoryGifAnimation()
{
    loadAnimation(accessoriesImageView, m_services.greeting.accessoryPictures->snapshot());
}

// The accessory layer is left out, since switchTab starts and stops it by its own rule, which
// depends on bAccessorySelected.
void DIYViewController::playLayers(bool play)
{
    for (platform::ui::ImageView *view : {headImageView, frameImageView}) {
        if (play)
            view->startAnimating();
        else
            view->stopAnimating();
    }
}

// Brings sound, layers and panels in line with the chosen tab. Outside the preview the music plays
// and the voice is silent; in the preview it is the other way round. On the accessories tab the
// layers stand still, so that an accessory can be placed against a fixed picture.
void DIYViewController::switchTab(Tab tab)
{
    InterfaceSounds::playFunctionSwitch(m_services.sounds);
    m_tab = tab;
    if (tab != Tab::Preview) {
        m_voice->resumeMusic();
        // Also cancels a voice playback that was asked for in the preview but is still waiting for
        // its file.
        m_voice->stopVoicePlayback();
        playLayers(tab != Tab::Accessories);
        initFirstImage();
    }
    if (bAccessorySelected) {
        accessoriesImageView->show();
        accessoriesImageView->raise();
        if (tab == Tab::Accessories) {
            // Has to come before stopAnimating: currentPicture uses the animation index only while
            // the view is animating, and afterwards would return the older still image.
            accessoriesImageView->setImage(currentPicture(accessoriesImageView));
            accessoriesImageView->stopAnimating();
        } else {
            accessoriesImageView->startAnimating();
        }
    } else {
        accessoriesImageView->hide();
    }
    // The position in this list is compared with int(tab) below, so its order must match the
    // values of Tab.
    const std::initializer_list<std::pair<QWidget *, platform::ui::Button *>> panels{
        {musicView, musicTabBtn}, {recordView, recordTabBtn}, {accessoriesView, accessoriesTabBtn}, {preView, previewTabBtn}};
    int index = 0;
    for (const auto &[panel, button] : panels) {
        const bool shown = index++ == int(tab);
        panel->setVisible(shown);
        button->setSelected(shown);
    }
    if (tab == Tab::Preview) {
        playLayers(true);
        // Stops the music and starts the voice. If the recorder is still completing the file, the
        // voice starts once that is done.
        soundAction(previewTabBtn);
    }
    // Raising the accessory above puts it on top of its siblings, so the level display has to be
    // raised after it.
    waveView->raise();
}

void DIYViewController::musicTabAction(QObject *) { switchTab(Tab::Music); }
void DIYViewController::recordTabAction(QObject *) { switchTab(Tab::Record); }
void DIYViewController::accessoriesTabAction(QObject *) { switchTab(Tab::Accessories); }
void DIYViewController::previewTabAction(QObject *) { switchTab(Tab::Preview); }

void DIYViewController::changeSpeedAction(QObject *)
{
    platform::devLogf("speed = %f", double(speedSlider->value()) / 10.0);
}

void DIYViewController::showLoadingView()
{
    actIndicator->raise();
    actIndicator->show();
    actIndicator->startAnimating();
    // Painted now: composing keeps the main thread busy.
    actIndicator->repaint();
}

// ---- accessories ------------------------------------------------------------------------------

QString DIYViewController::themeName() const { return ThemeLibrary::themeName(m_services.greeting.nThemeIndex); }

// The pickers are not connected to the screen directly; a choice made in either of them arrives
// here as a notification.
void DIYViewController::initNotifications()
{
    PickerNotifications::observe(this, PickerNotifications::selectedAccessoryIndex(),
                                 [this](const platform::Notification &n) { selectedAccessoryIndexAction(n); });
    PickerNotifications::observe(this, PickerNotifications::selectedMusicIndex(),
                                 [this](const platform::Notification &n) { selectedMusicIndexAction(n); });
}

namespace {
// A picker fills its panel as a strip of page-sized items.
void placeStrip(StripPicker *picker, QWidget *panel, const platform::ui::DesignPage &page)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    picker->setScale(page.scale());
}
} // namespace

void DIYViewController::initAccessoryToolBar()
{
    initNotifications();
    accessoryTableViewController = new AccessoryTableViewController(accessoriesView);
    placeStrip(accessoryTableViewController, accessoriesView, m_page);
    const QString name = themeName();
    // Without a theme name the map stays empty and the picker shows no items. The screen keeps the
    // map because a later choice brings only a title, which is looked up here to find the folder.
    curAccessoryDict = name.isEmpty() ? ThemeFolders::FolderMap() : ThemeFolders::listSubfolders(name, QStringLiteral("饰品"));
    // The picker needs the map before updateLocalData, which is told how many entries it has.
    accessoryTableViewController->accessoryDict() = curAccessoryDict;
    accessoryTableViewController->updateLocalData(int(curAccessoryDict.size()));
}

void DIYViewController::initMusicToolBar()
{
    musicTableViewController = new MusicTableViewController(musicView);
    placeStrip(musicTableViewController, musicView, m_page);
    const QString name = themeName();
    curMusicDict = name.isEmpty() ? ThemeFolders::FolderMap() : ThemeFolders::listMusic(name);
    musicTableViewController->musicDict() = curMusicDict;
    musicTableViewController->updateLocalData(int(curMusicDict.size()));
}

// Places the accessory that was tapped, or takes it away when it was already selected. The
// pictures of its folder are loaded into the greeting's list and the first usable one sets the
// view's size and position. Both early returns go through removeAccessoriesAction, which takes
// back the bAccessorySelected set at the start.
void DIYViewController::selectedAccessoryIndexAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedAccessoryIndexAction"));
    InterfaceSounds::playPageSwitch(m_services.sounds);
    bAccessorySelected = true;
    const PickerNotifications::Choice choice =
        PickerNotifications::choiceOf(PickerNotifications::selectedAccessoryIndex(), notification);
    const int index = choice.index;
    const QString title = choice.title;
    platform::devLogf("nTouchIndex = %d", index);
    // Emptied before the check for a second tap, so no pictures of the previous accessory remain
    // on any path.
    m_services.greeting.accessoryPictures->removeAll();

    AccessoryTableViewController &picker = *accessoryTableViewController;
    if (index == picker.nSelectNumber) {
        removeAccessoriesAction(nullptr);
        picker.nSelectNumber = -1;
        picker.reloadData();
        return;
    }
    picker.nSelectNumber = index;
    picker.reloadData();
    platform::devLog(QStringLiteral("Key = ") + title);

    const QPointF homeCorner = m_homeCorner;
    bool first = true;
    for (const QString &path : AccessoryFiles::sequence(curAccessoryDict.value(title))) {
        const QImage picture(path);
        if (picture.isNull())
            continue;
        // This means the first picture that could be loaded, not the first path: unreadable files
        // are skipped above and must not decide the size.
        if (first) {
            // Every new accessory starts untransformed at the home corner, at its picture's size.
            const QSizeF size = QSizeF(picture.size()) * m_page.scale();
            accessoriesImageView->setTransform(oriAccessoryTransform);
            accessoriesImageView->setBoundsSize(size);
            // Half the size is added because the view is placed by its centre. A 100 by 80 picture
            // at scale 1.5 becomes 150 by 120, with its centre 75 and 60 from the home corner.
            accessoriesImageView->setCenter(homeCorner + QPointF(size.width() / 2, size.height() / 2));
            first = false;
        }
        // The same pixel format as the memory reserved in prepareFinalPictureMemory.
        m_services.greeting.accessoryPictures->append(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (m_services.greeting.accessoryPictures->isEmpty()) {
        // A folder without a single picture has nothing to place.
        platform::devLog(QStringLiteral("accessory without pictures: ") + title);
        removeAccessoriesAction(nullptr);
        picker.nSelectNumber = -1;
        picker.reloadData();
        return;
    }
    accessoriesImageView->setImage(m_services.greeting.accessoryPictures->at(0));
    addAccessoryAction(nullptr);
}

// The view must be shown and its animation loaded before the memory is prepared:
// accessoryPlacement returns nothing for a hidden view, and the number of pictures counts towards
// the room needed.
void DIYViewController::addAccessoryAction(QObject *)
{
    accessoriesImageView->show();
    accessoriesImageView->raise();
    waveView->raise();
    loadAcceessoryGifAnimation();
    prepareFinalPictureMemory(); // of the frame view's size now
}

// bAccessorySelected is cleared before the memory is looked at again, so that the accessory no
// longer counts. The picker's selection is not touched; callers set nSelectNumber to -1 and reload
// it themselves.
void DIYViewController::removeAccessoriesAction(QObject *)
{
    accessoriesImageView->stopAnimating();
    accessoriesImageView->hide();
    bAccessorySelected = false;
    prepareFinalPictureMemory(); // none: the head frames take the final pictures
}

void DIYViewController::rotatePiece(double rotation)
{
    if (m_tab != Tab::Accessories)
        return;
    QTransform t = accessoriesImageView->transform();
    // QTransform applies the new turn before what it already holds, so the accessory's offset
    // stays the same.
    t.rotateRadians(rotation);
    accessoriesImageView->setTransform(t);
}

void DIYViewController::scalePiece(double scale)
{
    if (m_tab != Tab::Accessories)
        return;
    QTransform t = accessoriesImageView->transform();
    // Multiplies the size reached so far: 1.5 followed by 2 gives 3. The offset is not changed.
    t.scale(scale, scale);
    accessoriesImageView->setTransform(t);
}

// Moves the accessory by one step of a drag. Only a drag that began with a single press on the
// accessories tab counts.
void DIYViewController::dragPiece(QPointF previous, QPointF current, int tapCount)
{
    if (tapCount != 1 || m_tab != Tab::Accessories)
        return;
    QTransform t = accessoriesImageView->transform();
    // The movement in the accessory's own (turned, scaled) coordinates, applied there: the
    // accessory follows the pointer exactly at any angle and size.
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    // At twice the size, a pointer movement of 10 becomes 5 here, and translate turns it back into
    // 10 on the screen. For a matrix that cannot be inverted Qt returns the identity.
    const QPointF movement = linear.inverted().map(current - previous);
    t.translate(movement.x(), movement.y());
    accessoriesImageView->setTransform(t);
}

void DIYViewController::mousePressEvent(QMouseEvent *event)
{
    m_tapCount = 1;
    m_lastDragPoint = event->position();
    event->accept();
}

void DIYViewController::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press. With a count of 2, dragPiece ignores the
    // moves that follow.
    m_tapCount = 2;
    m_lastDragPoint = event->position();
    event->accept();
}

void DIYViewController::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    dragPiece(m_lastDragPoint, event->position(), m_tapCount);
    // Stored on every tab, so each step holds only the latest movement and one made on another tab
    // does not make the accessory jump later.
    m_lastDragPoint = event->position();
}

// Describes the accessory in the units of the design page, independent of the device's scale, as
// the composition expects it together with frameViewRect. Returns nothing when no accessory is
// selected or its view is hidden.
std::optional<AccessoryPlacement> DIYViewController::accessoryPlacement() const
{
    // isHidden() tells whether the view itself was hidden. isVisible() would also depend on its
    // parents, and so on whether the screen is being shown at the moment.
    if (!bAccessorySelected || accessoriesImageView->isHidden())
        return std::nullopt;
    const double s = m_page.scale();
    const QTransform t = accessoriesImageView->transform();
    AccessoryPlacement placement;
    placement.center = m_stage.unmap(accessoriesImageView->center());
    placement.size = accessoriesImageView->boundsSize() / s;
    // Only the offset is a length and is divided by the scale: at scale 2, dx = 30 becomes 15. The
    // four other numbers are ratios and stay as they are.
    placement.transform = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx() / s, t.dy() / s);
    return placement;
}

// Uses the same stage as the accessory's centre, so the two keep their relative position in the
// composed picture. It still holds when the frame view is hidden, since hiding keeps the geometry.
QRectF DIYViewController::frameViewRect() const { return m_stage.unmap(QRectF(frameImageView->geometry())); }

// ---- music and voice -------------------------------------------------------------------------

void DIYViewController::selectedMusicIndexAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedMusicIndexAction"));
    InterfaceSounds::playPageSwitch(m_services.sounds);
    const PickerNotifications::Choice choice =
        PickerNotifications::choiceOf(PickerNotifications::selectedMusicIndex(), notification);
    const int index = choice.index;
    const QString title = choice.title;
    platform::devLogf("nTouchIndex = %d", index);
    platform::devLog(QStringLiteral("Key = ") + title);
    // Unlike an accessory, a second tap does not deselect: the same piece starts again from a new
    // player.
    musicTableViewController->nSelectNumber = index;
    musicTableViewController->reloadData();
    const QString key = MusicFiles::key(title);
    platform::devLog(key);
    const QStringList paths = curMusicDict.value(key);
    platform::devLogf("count = %d", int(paths.size()));
    // Only the first file of an entry is played. An entry without files leaves the present music
    // going.
    if (!paths.isEmpty()) {
        platform::devLog(paths.first());
        m_voice->playBackgroundMusic(paths.first());
    }
}

QString DIYViewController::recorderFailureText(platform::RecordingFailure reason)
{
    // There is no default label, so the compiler can warn when a new reason has no text. The empty
    // string below is for values outside the list.
    switch (reason) {
    case platform::RecordingFailure::NoSoundServer:
        return tr("无法录音：连不上电脑的声音服务。请检查声音设置后再按录音键。");
    case platform::RecordingFailure::NoMicrophone:
        return tr("无法录音：没有找到麦克风。请连接麦克风后再按录音键。");
    case platform::RecordingFailure::InputLost:
        return tr("录音中断了：麦克风停止了工作。请检查麦克风后重新录音。");
    case platform::RecordingFailure::CannotWrite:
        return tr("无法录音：录音无法保存。请检查磁盘空间后再按录音键。");
    case platform::RecordingFailure::UnreadableFile:
        return tr("无法录音：用作麦克风的声音文件无法读取。请检查 --microphone 给出的文件。");
    }
    return {};
}

void DIYViewController::startRecord(QObject *) { m_voice->startRecord(); }
void DIYViewController::stopRecord(QObject *) { m_voice->stopRecord(); }
void DIYViewController::soundAction(QObject *) { m_voice->soundAction(); }

// ---- leaving ----------------------------------------------------------------------------------

void DIYViewController::nextStepAction(QObject *)
{
    // A recording still running ends here, under the same length rule as a stop.
    if (m_voice->isRecording())
        stopRecord(nullptr);
    // The next step reads the voice file: it goes on once the recorder has completed it.
    if (m_voice->isSavingVoice()) {
        // The voiceReady handler calls this method again. By then a recording that was too short
        // has been deleted, and the hasVoice check below turns it away.
        m_nextStepWhenVoiceReady = true;
        return;
    }
    m_voice->stopMusic();
    m_voice->stopVoicePlayback();
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // A voice file without sound (a recording that never started) is no recording.
    if (!m_voice->hasVoice()) {
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), tr("亲，您还没有录音哦！"));
        // Opens the place to record and, through switchTab, resumes the music that was stopped
        // above.
        recordTabAction(recordTabBtn);
        return;
    }
    Greeting &greeting = m_services.greeting;
    // Final pictures that already exist are shared as they are, without composing again.
    if (greeting.readyPictures->isEmpty()) {
        // Must come before the check below, which looks only at the greeting's lists and would
        // otherwise refuse layers that are still held by the views.
        refillUsedUpLayers();
        // Composing needs a head frame and a frame picture; an empty result must not go on.
        const bool composable = m_headLayerHoldsFrame ? !greeting.headFramePictures->isEmpty()
                                                      : !greeting.headPictures->isEmpty() && !greeting.framePictures->isEmpty();
        if (!composable) {
            platform::devLog(QStringLiteral("next step refused: nothing to compose"));
            platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(),
                                               tr("亲，没有可以合成的画面了，请返回重新拍摄头像！"));
            return;
        }
        showLoadingView();
        FrameComposition composition = this->composition();
        // Taken before composing, which may use up the list; the accessory view needs the pictures
        // again afterwards.
        const QList<QImage> accessory = greeting.accessoryPictures->snapshot();
        // The number of pictures the base layers yield, also read before composing. With 12 of
        // them and 5 accessory pictures, the last one used is number (12 - 1) % 5 = 1, counted
        // from 0; that one stays in the accessory view.
        const qsizetype made = m_headLayerHoldsFrame ? greeting.headFramePictures->count()
                                                     : std::max(greeting.headPictures->count(), greeting.framePictures->count());
        if (m_headLayerHoldsFrame) {
            // The head layer already shows the head frames under the frame: stage 2 alone.
            composition.composeReadyPictures(&m_finalPictureMemory);
        } else if (!composition.accessory()) {
            // The final pictures are then the head frames with the frame on top: drawn in the
            // head frames' own memory once this layer lets go of them, and shown by it instead.
            headImageView->setAnimationImages({});
            // The still image is a second reference to the same pixels. QImage shares its data, so
            // drawing into a picture that is still held here would first make a copy of it.
            headImageView->setImage(QImage());
            composition.composeFinalPictures(&m_finalPictureMemory);
            showComposedHeadLayer(greeting.headFramePictures->snapshot());
        } else {
            // Both stages in one pass (the pictures and lists of combineHeadFrameImage, then
            // combineReadyImage), into the room made ready for them.
            composition.composeFinalPictures(&m_finalPictureMemory);
        }
        m_finalPictureMemory.giveBack(); // room it had no use for
        // The accessory view is left on the last picture the composition used.
        if (!accessory.isEmpty() && composition.accessory())
            accessoriesImageView->setImage(accessory.at((std::max<qsizetype>(made, accessory.size()) - 1) % accessory.size()));
    } else {
        // Nothing is composed on this path, so the reserved room goes back at once.
        m_finalPictureMemory.giveBack();
        showLoadingView();
        platform::devLog(QStringLiteral("0 != [appDelegate.readyPictures count]"));
    }
    // Reached both with newly composed pictures and with ones that were already there. The
    // indicator keeps running until viewWillAppear stops it.
    m_services.flow.openShare(*this, m_services);
}

// Makes the head layer show the composed head frames in place of the bare heads. From then on
// m_headLayerHoldsFrame tells nextStepAction to run the second stage alone and refillUsedUpLayers
// to restore headFramePictures from this view.
void DIYViewController::showComposedHeadLayer(const QList<QImage> &headFrames)
{
    if (headFrames.isEmpty())
        return;
    // Read first, because loadAnimation stops the view.
    const bool playing = headImageView->isAnimating();
    loadAnimation(headImageView, headFrames);
    headImageView->setImage(headFrames.first());
    if (playing)
        headImageView->startAnimating();
    // The frame is in these pictures: its own layer on top would draw it twice.
    frameImageView->hide();
    m_headLayerHoldsFrame = true;
}

// Puts the pictures still held by the views back into lists that a composition has emptied, so the
// next step can be taken again after coming back. Which lists are filled depends on what the head
// layer shows now.
void DIYViewController::refillUsedUpLayers()
{
    Greeting &greeting = m_services.greeting;
    const auto refill = [](const platform::PictureListPtr &list, const platform::ui::ImageView *view) {
        // A list that still has pictures is left alone, and an empty view has nothing to offer.
        if (list->isEmpty() && !view->animationImages().isEmpty())
            list->replaceAll(view->animationImages());
    };
    if (m_headLayerHoldsFrame) {
        refill(greeting.headFramePictures, headImageView);
    } else {
        refill(greeting.headPictures, headImageView);
        refill(greeting.framePictures, frameImageView);
    }
    // Removing an accessory leaves its animation in the view; without this condition its pictures
    // would return to the list.
    if (accessoryPlacement())
        refill(greeting.accessoryPictures, accessoriesImageView);
}

void DIYViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    showLoadingView();
    m_finalPictureMemory.giveBack(); // no greeting composed here any more
    // A recording still running is deleted instead of being kept by the length rule, as nothing
    // will use it after going back.
    m_voice->abandonRecording();
    m_voice->stopMusic();
    m_voice->stopVoicePlayback();
    if (navigationController())
        navigationController()->popViewController(true);
}
