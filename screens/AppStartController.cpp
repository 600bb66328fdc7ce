/*
 * Lays the introduction's pages side by side in a paging scroll view, keeps the page indicator in
 * step with the scrolling, and ends with a fade. loadView creates the widgets that viewDidLoad and
 * layOutPages rely on. The button starts the fade, and its end runs the stored m_leave callback
 * and then disposes of the screen.
 */
#include "screens/AppStartController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FadeAnimation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageIndicator.h"
#include "ui_AppStartController.h"

#include <QPushButton>

#include <cmath>

AppStartController::AppStartController(std::function<void()> leave, QWidget *parent)
    : Screen(parent), m_leave(std::move(leave))
{
    setObjectName(QStringLiteral("AppStartController"));
}

void AppStartController::loadView()
{
    Ui::AppStartController layout;
    layout.setupUi(this);
    setStyleSheet(platform::Bundle::styleSheetForScale(styleSheet()));
    gotoMainViewBtn = layout.gotoMainViewBtn;
    imageView = layout.imageView;
    pageScroll = layout.pageScroll;
    pageControl = layout.pageControl;

    imageView->setImage(QImage(platform::Bundle::pathForPicture(QStringLiteral("intro_cover.png"))));
    for (int page = 1; page <= kPageCount; ++page) {
        auto *view = new platform::ui::ImageView(pageScroll->contentWidget());
        view->setObjectName(QStringLiteral("introPage%1").arg(page));
        view->setImage(QImage(platform::Bundle::pathForPicture(QStringLiteral("intro_page_%1.png").arg(page))));
        m_pages.append(view);
    }
    connect(gotoMainViewBtn, &QPushButton::clicked, this, [this] { gotoMainView(gotoMainViewBtn); });
}

void AppStartController::viewDidLoad()
{
    pageControl->setNumberOfPages(kPageCount);
    pageControl->setCurrentPage(0);
    pageScroll->setDelegate(this);
    layOutPages();
}

void AppStartController::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // A resize can arrive before loadView has set pageScroll, which layOutPages uses without a
    // check.
    if (isViewLoaded())
        layOutPages();
}

void AppStartController::layOutPages()
{
    const int w = width();
    const int h = height();
    pageScroll->setContentSize(QSizeF(kPageCount * w, h));
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setGeometry(i * w, 0, w, h);
}

int AppStartController::pageForOffset(double offsetX, double pageWidth)
{
    // A view without a width yet counts as page 0, which also keeps the division below from
    // dividing by zero.
    if (pageWidth <= 0)
        return 0;
    // With a width of 320, offset 159 gives floor(-1/320) + 1 = 0 and offset 160 gives floor(0) +
    // 1 = 1, so the exact middle already belongs to the next page.
    return int(std::floor((offsetX - pageWidth / 2.0) / pageWidth)) + 1;
}

void AppStartController::scrollViewDidScroll(platform::ui::PagingScrollView *scrollView)
{
    pageControl->setCurrentPage(pageForOffset(scrollView->contentOffset().x(), width()));
}

void AppStartController::gotoMainView(QObject *)
{
    // Cleared at the press: a run ended during the fade starts with the main menu next time.
    platform::UserDefaults::standard().setBool(QStringLiteral("firstLaunch"), false);
    // With the button gone, a second press during the fade cannot start another one and run
    // m_leave twice.
    gotoMainViewBtn->hide();
    platform::ui::FadeAnimation::setOpacity(imageView, 1.0);
    // animationDidStop compares this name, so the two literals must stay equal or the introduction
    // never ends.
    platform::ui::FadeAnimation::animate(imageView, 0.0, 1.0, QStringLiteral("split"),
                                         [this](const QString &name, bool finished) { animationDidStop(name, finished); });
}

void AppStartController::animationDidStop(const QString &animationName, bool)
{
    if (animationName != QLatin1String("split"))
        return;
    if (m_leave)
        m_leave();
    // Deferred, because this runs inside the fade's callback, which captured this object.
    deleteLater(); // the introduction is done for this run
}
