#pragma once

#include "platform/ui/Screen.h"

class QLabel;
class QPushButton;
class QFrame;

namespace platform::ui {
class QrCodeView;
}

// The page the QR code channel presents over the share screen, in its style: the title bar
// with a way back, a hint, the QR code of the video's link on a white card (large enough for
// a phone's camera to read from a screen) and the link in words under it. Back (or Escape)
// closes it.
//
// Controls: "backBtn", "qrCodeView", "qrLinkLabel".
class QrCodeViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit QrCodeViewController(const QString &link, QWidget *parent = nullptr);

    void setLink(const QString &link);
    QString link() const { return m_link; }
    platform::ui::QrCodeView *qrCodeView() const { return m_code; }

protected:
    void loadView() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scaleToSize();

    QString m_link;
    QWidget *m_bar = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_balance = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    QFrame *m_card = nullptr;
    platform::ui::QrCodeView *m_code = nullptr;
    QLabel *m_linkLabel = nullptr;
};
