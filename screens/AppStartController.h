#pragma once

#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Screen.h"

#include <functional>

class QPushButton;

namespace platform::ui {
class ImageView;
class PageIndicator;
} // namespace platform::ui

// The first-launch introduction: six pages to swipe through and a button that ends it.
class AppStartController : public platform::ui::Screen, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 6;

    // leave: hands the window to the navigation stack once the introduction has faded.
    explicit AppStartController(std::function<void()> leave, QWidget *parent = nullptr);

    QPushButton *gotoMainViewBtn = nullptr;
    platform::ui::ImageView *imageView = nullptr;
    platform::ui::PagingScrollView *pageScroll = nullptr;
    platform::ui::PageIndicator *pageControl = nullptr;

    void gotoMainView(QObject *sender);
    void scrollViewDidScroll(platform::ui::PagingScrollView *scrollView) override;
    void animationDidStop(const QString &animationName, bool finished);

    // The page shown for a horizontal offset: it changes half way between two pages.
    static int pageForOffset(double offsetX, double pageWidth);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutPages();
    QList<platform::ui::ImageView *> m_pages;
    std::function<void()> m_leave;
};
