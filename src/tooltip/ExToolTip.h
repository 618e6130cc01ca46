#pragma once

#include "DibujoTip.h"
#include "SubclaseMensajes.h"

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

class Puntero;
class Reloj;

// The program's balloon tooltip. ShowToolTip sets up a tip for one widget (the target) and watches
// the target's pointer moves and timer ticks through its own message lists; when the pointer has
// rested on the target for DelayTime ticks a borderless tip window shows beside the pointer, and it
// goes after KillTime ticks or when the pointer leaves the target. After either, every property is
// back at its default, so a later tip of the same object (once the pointer has left and come back)
// is a plain rectangle again.
//
// The tip is drawn once when it shows, mixed by its opacity with a grab of the screen under it, and
// shows that picture until it goes (what changes under it meanwhile is not followed). Its shadow is
// the screen 4 pixels down and right of it, darkened, in an input-transparent window under the tip;
// the window system's own shadows are not asked for. Where the screen cannot be grabbed (not X11)
// the tip is drawn opaque and the shadow black.
//
// A tick is one timer event of the target's hover timer that finds the clock at least one tick
// period (15 ms) after the last tick; a fake clock therefore decides how many ticks a test sees.
//
// Callers may rely on:
// - Colours are 0x00BBGGRR values, or 0x80000000 + a system colour index (see DibujoTip).
// - The opacity given to ShowToolTip is clamped to 0..100 (0 invisible, 100 opaque).
// - A target destroyed while watched or while its tip shows takes the tip with it.
// - The object's end stops the watching, the hover timer and the tip. An owner that must drop the
//   object from inside one of its callbacks calls Terminar() and then deleteLater().
class ExToolTip : public QObject, public SubclaseMensajes {
    Q_OBJECT
public:
    static constexpr int IntervaloTickMs = 15;
    // TipIcon of a tip whose icon is the caller's picture.
    static constexpr qint32 IconoPropio = 4;

    explicit ExToolTip(Reloj& reloj, Puntero* puntero = nullptr, QObject* padre = nullptr);
    ~ExToolTip() override;

    void zSubclass_Proc(bool bBefore, bool& bHandled, qint32& lReturn, QObject* lng_hWnd, qint32& uMsg,
                        QEvent* evento) override;

    bool Shadow() const { return m_Shadow; }
    void setShadow(bool vData) { m_Shadow = vData; }
    QFont Font() const { return m_Font; }
    void setFont(const QFont& fnt) { m_Font = fnt; }
    qint32 IconSize() const { return m_IconSize; }
    void setIconSize(qint32 vData) { m_IconSize = vData; }
    qint32 ToolTipStyle() const { return m_ToolTipStyle; }
    void setToolTipStyle(qint32 Style) { m_ToolTipStyle = Style; }
    quint32 TextColor() const { return m_TextColor; }
    void setTextColor(quint32 vcolor) { m_TextColor = vcolor; }
    quint32 GradientColorStart() const { return m_GradientColorStart; }
    void setGradientColorStart(quint32 vcolor) { m_GradientColorStart = vcolor; }
    quint32 GradientColorEnd() const { return m_GradientColorEnd; }
    void setGradientColorEnd(quint32 vcolor) { m_GradientColorEnd = vcolor; }
    quint32 BackColor() const { return m_BackColor; }
    void setBackColor(quint32 vcolor) { m_BackColor = vcolor; }
    // 1 solid, 2 horizontal gradient, 4 tiled Picture, anything else vertical gradient.
    qint32 BackStyle() const { return m_BackStyle; }
    void setBackStyle(qint32 bStyle) { m_BackStyle = bStyle; }
    qint32 DelayTime() const { return m_DelayTime; }
    void setDelayTime(qint32 Time) { m_DelayTime = Time; }
    qint32 KillTime() const { return m_KillTime; }
    void setKillTime(qint32 Time) { m_KillTime = Time; }
    QPixmap Picture() const { return m_Picture; }
    void setPicture(const QPixmap& xPic) { m_Picture = xPic; }

    // Ends any earlier watching of this object and watches aWnd for a tip with this title, text and
    // icon (0 none, 1 to 3 the style's information, warning and critical icons). Shows nothing at
    // once. Called while a tip of this object is on screen, it only takes that tip away.
    void ShowToolTip(QWidget* aWnd, const QString& Title, const QString& Text, qint32 cIcon,
                     qint32 TransparentAlpha = 0);
    // The same with the caller's picture as the icon (a null picture: no icon).
    void ShowToolTip(QWidget* aWnd, const QString& Title, const QString& Text, const QPixmap& cIcon,
                     qint32 TransparentAlpha = 0);

    // The watching, the hover timer and the tip end now; the object stays usable.
    void Terminar();
    // The hover timer stops; a tip on screen stays.
    void DetenerHover();

    // What the hover logic holds, for tests and for owners that look.
    QWidget* tipWnd() const { return m_tip.get(); }
    QWidget* sombraWnd() const { return m_sombra.get(); }
    qint32 TickCount() const { return m_TickCount; }
    bool PointerInside() const { return m_PointerInside; }
    bool TipShown() const { return m_TipShown; }
    bool hoverActivo() const { return m_timerId != 0; }
    qint32 TipWidth() const { return m_TipWidth; }
    qint32 TipHeight() const { return m_TipHeight; }
    qint32 TipAlpha() const { return m_TipAlpha; }
    qint32 VOffset() const { return m_VOffset; }
    qint32 HOffset() const { return m_HOffset; }
    QRect TipRect() const { return m_TipRect; }
    QWidget* WatchedWnd() const { return m_WatchedWnd.data(); }

private:
    void Class_Initialize();
    void ToggleWatch();
    bool PointerOverWindow(const QWidget* ventana) const;
    bool CreateTipWindow();
    // TipWidth and TipHeight of the title, text and icon in the present font and icon size.
    void MeasureTipText();
    void DestruirTip();
    void IniciarHover();
    bool EsTick();
    QPixmap IconoDibujado() const;

    Reloj& m_reloj;
    std::unique_ptr<Puntero> m_punteroPropio;
    Puntero& m_puntero;

    bool m_Shadow = false;
    QFont m_Font;
    qint32 m_IconSize = 16;
    qint32 m_ToolTipStyle = 0;
    quint32 m_TextColor = 0;
    quint32 m_GradientColorStart = 0;
    quint32 m_GradientColorEnd = 0;
    quint32 m_BackColor = 0;
    qint32 m_BackStyle = 1;
    qint32 m_DelayTime = 100;
    qint32 m_KillTime = 500;
    QPixmap m_Picture;

    QPointer<QWidget> m_WatchedWnd;
    QString m_TipTitle;
    QString m_TipText;
    qint32 m_TipIcon = 0;
    QPixmap m_iconoPropio;
    qint32 m_TipAlpha = 0;
    qint32 m_TipWidth = 0;
    qint32 m_TipHeight = 0;
    qint32 m_TipX = 0;
    qint32 m_TipY = 0;
    qint32 m_VOffset = 0;
    qint32 m_HOffset = 0;
    std::unique_ptr<QWidget> m_tip;
    std::unique_ptr<QWidget> m_sombra;
    QRect m_TipRect;
    QPoint m_PointerNow;
    QPoint m_PointerBefore;
    qint32 m_TickCount = 0;
    bool m_PointerInside = false;
    bool m_TipShown = false;

    int m_timerId = 0;
    QPointer<QWidget> m_timerEn;
    qint64 m_ultimoTickMs = 0;
};
